// What a file holds, told apart from what another holds by its size and a 64-bit hash of
// its bytes (FNV-1a): enough to tell one file's versions apart, not meant against forgery.
#pragma once

#include <cstdint>
#include <string_view>

namespace swapcfg {

struct Fingerprint {
    std::uint64_t size = 0;
    std::uint64_t hash = 0xcbf29ce484222325u;

    // Takes the next bytes of the file in.
    void add(std::string_view bytes) {
        size += bytes.size();
        for (const char byte : bytes) {
            hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3u;
        }
    }

    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

inline Fingerprint fingerprintOf(std::string_view bytes) {
    Fingerprint print;
    print.add(bytes);
    return print;
}

}  // namespace swapcfg

// The names of the file set: how they are written, and which file of the set a name read in
// the folder is.
#include "file_set.h"

#include <algorithm>

namespace swapcfg {

// Each byte of the file name is cast to the platform's character type on its own, with no
// decoding, so the plain ASCII names of the set come out the same on every platform.
NativeString joinedName(const NativeString& prefix, std::string_view fileName) {
    NativeString name = prefix;
    for (const char c : fileName) {
        name += static_cast<NativeString::value_type>(c);
    }
    return name;
}

// The three named slots give the entry's own name. The numbered slots, whose enum values are 3 to
// 5, give "<live>.swapcfg-<number><extension>", with the extension picked by subtracting 3.
// Example: entry 1, Slot::Kept, number 12 gives "settings.scr.swapcfg-12.kept".
NativeString nameOf(const NativeString& prefix, std::size_t entry, Slot slot, int number) {
    const FileSetEntry& names = kFileSet[entry];
    switch (slot) {
        case Slot::Live:
            return joinedName(prefix, names.live);
        case Slot::Backup:
            return joinedName(prefix, names.backup);
        case Slot::BotVariant:
            return joinedName(prefix, names.botVariant);
        default:
            break;
    }
    NativeString name = joinedName(joinedName(prefix, names.live), ".swapcfg-");
    // The number is written in one or two digits with no leading zero, which covers 0 to 99;
    // placeInState reads back only 0 to 15.
    if (number >= 10) {
        name += static_cast<NativeString::value_type>('0' + number / 10);
    }
    name += static_cast<NativeString::value_type>('0' + number % 10);
    return joinedName(name, kNumberedExtensions[static_cast<std::size_t>(slot) - 3]);
}

namespace {

// Whether the name, in the platform's characters, spells `text` from `at` on.
bool spellsAt(const NativeString& name, std::size_t at, std::string_view text) {
    // The length test runs first, so the comparison never reads past the name's end. Each char of
    // `text` is widened the same way joinedName widens it before being compared.
    return name.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), name.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, auto n) { return n == static_cast<NativeString::value_type>(c); });
}

bool spells(const NativeString& name, std::string_view text) {
    return name.size() == text.size() && spellsAt(name, 0, text);
}

}  // namespace

// Checks the entries in order. An exact live, backup or bot-variant name marks that look as
// existing and returns it so the caller can fingerprint it. A numbered name only sets its bit in
// the entry's `numbered` mask and yields nullptr, since only its presence counts.
FileLook* placeInState(FolderState& state, const NativeString& nameAfterPrefix) {
    for (std::size_t i = 0; i < kFileSet.size(); ++i) {
        EntryState& entry = state.entries[i];
        const FileSetEntry& names = kFileSet[i];
        for (auto [name, look] : {std::pair{names.live, &entry.live},
                                  {names.backup, &entry.backup},
                                  {names.botVariant, &entry.botVariant}}) {
            if (spells(nameAfterPrefix, name)) {
                look->exists = true;
                return look;
            }
        }
        // "<live>.swapcfg-", a number from 0 to 15 as nameOf writes it, an extension.
        std::size_t at = names.live.size() + 9;
        if (!spellsAt(nameAfterPrefix, 0, names.live) ||
            !spellsAt(nameAfterPrefix, names.live.size(), ".swapcfg-")) {
            continue;
        }
        int number = 0;
        // Reading stops once the number reaches 16. For "game.cfg.swapcfg-123.kept", the loop
        // reads 1, then 12, then 123 and stops, and the test below rejects it as 16 or more.
        for (; at < nameAfterPrefix.size() && nameAfterPrefix[at] >= '0' &&
               nameAfterPrefix[at] <= '9' && number < kNumberedNames;
             ++at) {
            number = number * 10 + (nameAfterPrefix[at] - '0');
        }
        for (std::size_t kind = 0; kind < kNumberedExtensions.size(); ++kind) {
            const std::size_t digits = number >= 10 ? 2 : 1;
            // Only nameOf's own spelling is accepted: exactly as many digits as the number needs,
            // no leading zero, and the name ending right after the extension. So "-05.tmp" and
            // "-7.tmp.x" set no bit.
            if (number < kNumberedNames && at == names.live.size() + 9 + digits &&
                nameAfterPrefix.size() == at + kNumberedExtensions[kind].size() &&
                spellsAt(nameAfterPrefix, at, kNumberedExtensions[kind]) &&
                (number == 0 || nameAfterPrefix[names.live.size() + 9] != '0')) {
                // For example, "liblist.gam.swapcfg-3.kept" sets bit 3 of numbered[1] for entry 0.
                entry.numbered[kind] |= 1u << number;
            }
        }
    }
    return nullptr;
}

bool namesTheRecord(const NativeString& nameAfterPrefix) {
    return spells(nameAfterPrefix, kRecordName);
}

// The 1.00 form is "liblist.gam.swapcfg-", then one digit per entry, then ".installed". Each digit
// from 0 to 2 is cast to the EntryChange of that value. For example, "...-1020.installed" gives
// BackedUp, None, BotAdded, None. Any other length or digit gives nothing.
std::optional<RecordLines> legacyRecordPlan(const NativeString& nameAfterPrefix) {
    constexpr std::string_view kStart = "liblist.gam.swapcfg-";
    constexpr std::string_view kEnd = ".installed";
    RecordLines lines{};
    if (nameAfterPrefix.size() != kStart.size() + lines.size() + kEnd.size() ||
        !spellsAt(nameAfterPrefix, 0, kStart) ||
        !spellsAt(nameAfterPrefix, kStart.size() + lines.size(), kEnd)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto digit = nameAfterPrefix[kStart.size() + i];
        if (digit < '0' || digit > '2') {
            return std::nullopt;
        }
        lines[i].change = static_cast<EntryChange>(digit - '0');
    }
    return lines;
}

}  // namespace swapcfg

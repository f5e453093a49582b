// The switcher's file operations on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <thread>

#include "file_ops.h"
#include "owned.h"
#include "rename_linux.h"

namespace swapcfg {
namespace {

struct FdTraits {
    using Type = int;
    static Type none() { return -1; }
    static bool owns(Type fd) { return fd >= 0; }
    static void release(Type fd) { ::close(fd); }
};
using Fd = Owned<FdTraits>;

constexpr auto kTurnPoll = std::chrono::milliseconds(10);

bool isRegularFile(const struct stat& info) {
    return S_ISREG(info.st_mode);
}

NativeString folderOf(const NativeString& name) {
    const auto slash = name.rfind('/');
    if (slash == NativeString::npos) {
        return ".";
    }
    return slash == 0 ? "/" : name.substr(0, slash);
}

void removeIfEmptyFile(const NativeString& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0 && isRegularFile(info) && info.st_size == 0) {
        ::unlink(name.c_str());
    }
}

// Looks before it opens, so that a directory, a FIFO or a device is never opened. O_NONBLOCK
// keeps a FIFO that takes the name between the look and the open from holding the open up.
// Hands the bytes to `take` in pieces, while it returns true.
template <typename Take>
bool readRegularFile(const NativeString& name, Take take) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !isRegularFile(info)) {
        return false;
    }
    const Fd file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file || ::fstat(file.get(), &info) != 0 || !isRegularFile(info)) {
        return false;
    }
    std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return count == 0;
        }
        if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
            return false;
        }
    }
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t count = ::write(fd, content.data(), content.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Whether this program moves files in `folder` by a link and an unlink: the file system there
// refuses renameat2's RENAME_NOREPLACE. Asked by moving an empty file of its own, which then
// goes; one that a killed run left goes first.
bool movesByLinkIn(const NativeString& folder) {
    const NativeString probe = folder + "/liblist.gam.swapcfg-probe";
    const NativeString moved = probe + ".moved";
    removeIfEmptyFile(probe);
    removeIfEmptyFile(moved);
    if (!Fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600))) {
        return false;
    }
    const int error = systemRenameCalls().renameNoReplace(probe.c_str(), moved.c_str());
    removeIfEmptyFile(probe);
    removeIfEmptyFile(moved);
    return lacksTheCall(error);
}

class LinuxFileOps final : public FileOps {
  public:
    RenameResult renameNoReplace(const NativeString& from, const NativeString& to) override {
        return renameWithoutReplacing(systemRenameCalls(), from.c_str(), to.c_str());
    }

    std::vector<NativeString> namesStartingWith(const NativeString& start) override {
        std::vector<NativeString> names;
        const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folderOf(start).c_str()),
                                                         ::closedir);
        const NativeString leaf = start.substr(start.rfind('/') + 1);
        while (const dirent* entry = folder ? ::readdir(folder.get()) : nullptr) {
            const std::string_view name = entry->d_name;
            if (name.starts_with(leaf)) {
                names.emplace_back(name.substr(leaf.size()));
            }
        }
        return names;
    }

    std::optional<Fingerprint> fingerprint(const NativeString& name) override {
        Fingerprint print;
        const bool read = readRegularFile(name, [&](std::string_view bytes) {
            print.add(bytes);
            return true;
        });
        return read ? std::optional(print) : std::nullopt;
    }

    std::optional<std::string> readSmallFile(const NativeString& name, std::size_t limit) override {
        std::string content;
        const bool read = readRegularFile(name, [&](std::string_view bytes) {
            content += bytes;
            return content.size() <= limit;
        });
        return read ? std::optional(content) : std::nullopt;
    }

    bool createFile(const NativeString& name, std::string_view content) override {
        const Fd file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!file) {
            return false;
        }
        if (writeAll(file.get(), content)) {
            return true;
        }
        ::unlink(name.c_str());
        return false;
    }

    // A file's own permissions do not keep it from being removed here.
    bool removeIfHolds(const NativeString& name, std::string_view content) override {
        const std::optional<std::string> held = readSmallFile(name, content.size());
        return held == content && ::unlink(name.c_str()) == 0;
    }

    bool removeIfSameAs(const NativeString& name, const NativeString& other) override {
        struct stat named {};
        struct stat otherNamed {};
        if (::lstat(name.c_str(), &named) != 0 || ::lstat(other.c_str(), &otherNamed) != 0 ||
            !isRegularFile(named) || named.st_ino == otherNamed.st_ino) {
            return false;
        }
        const std::optional<std::string> content =
            readSmallFile(other, static_cast<std::size_t>(named.st_size));
        return content && removeIfHolds(name, *content);
    }

    bool dropSecondName(const NativeString& name, const NativeString& other) override {
        struct stat named {};
        struct stat otherNamed {};
        if (::lstat(name.c_str(), &named) != 0 || ::lstat(other.c_str(), &otherNamed) != 0 ||
            !isRegularFile(named) || named.st_dev != otherNamed.st_dev ||
            named.st_ino != otherNamed.st_ino || !movesByLinkIn(folderOf(name))) {
            return false;
        }
        return ::unlink(name.c_str()) == 0;
    }

    std::optional<NativeString> withFolderSeparator(const NativeString& prefix) override {
        struct stat info {};
        if (prefix.empty() || prefix.back() == '/' || ::stat(prefix.c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode)) {
            return std::nullopt;
        }
        return prefix + '/';
    }

    std::unique_ptr<FolderTurn> waitForTurn(const NativeString& name,
                                            std::chrono::milliseconds patience) override {
        Fd folder(::open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder) {
            return std::make_unique<FolderTurn>();  // nothing to take turns on
        }
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            // An flock on the folder itself: it never leaves a file behind, and the system
            // drops it when the process ends, however it ends.
            if (::flock(folder.get(), LOCK_EX | LOCK_NB) == 0) {
                return std::make_unique<HeldTurn<Fd>>(std::move(folder));
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                return std::make_unique<FolderTurn>();  // this file system cannot lock
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return nullptr;
            }
            std::this_thread::sleep_for(kTurnPoll);
        }
    }
};

}  // namespace

FileOps& platformFileOps() {
    static LinuxFileOps files;
    return files;
}

}  // namespace swapcfg

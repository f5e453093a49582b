// The switcher's file operations on Windows, wide API throughout.
#include <windows.h>

#include <sddl.h>

#include <array>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <optional>
#include <vector>

#include "file_ops.h"
#include "long_path_win.h"
#include "owned.h"

namespace swapcfg {
namespace {

// A kernel handle. CreateFileW reports failure as INVALID_HANDLE_VALUE, CreateMutexExW as null.
struct HandleTraits {
    using Type = HANDLE;
    static Type none() { return nullptr; }
    static bool owns(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void release(Type handle) { ::CloseHandle(handle); }
};
using Handle = Owned<HandleTraits>;

// A mutex this run waited for and now owns: let go, then closed.
struct HeldMutexTraits : HandleTraits {
    static void release(Type mutex) {
        ::ReleaseMutex(mutex);
        ::CloseHandle(mutex);
    }
};
using HeldMutex = Owned<HeldMutexTraits>;

// Memory the system allocated with LocalAlloc (a security descriptor).
struct LocalMemoryTraits {
    using Type = void*;
    static Type none() { return nullptr; }
    static bool owns(Type memory) { return memory != nullptr; }
    static void release(Type memory) { ::LocalFree(memory); }
};
using LocalMemory = Owned<LocalMemoryTraits>;

// A virus scanner, a backup tool or the game may hold a file for a moment; such refusals are
// retried for about a second before a step counts as failed. A file held open without
// FILE_SHARE_DELETE gives ERROR_SHARING_VIOLATION, a locked range ERROR_LOCK_VIOLATION.
// ERROR_ACCESS_DENIED counts too: Windows gives it for a file that another program has
// deleted while a handle to it is still open (CreateFile's documentation: the file is
// pending deletion until the last handle closes), and that state passes. The price: a
// refusal that is real (a protected folder, a file the user may not change) costs that
// second for each step.
constexpr int kBusyRetries = 20;
constexpr DWORD kBusyRetryPauseMs = 50;

bool isBusy(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           code == ERROR_ACCESS_DENIED;
}

// Calls `attempt` (which returns true on success) until it succeeds, fails for a reason other
// than a busy file, or the retries are used up. Returns the last error code, or 0.
template <typename Attempt>
DWORD retryWhileBusy(Attempt attempt) {
    for (int tries = 0;; ++tries) {
        if (attempt()) {
            return ERROR_SUCCESS;
        }
        const DWORD code = ::GetLastError();
        if (!isBusy(code) || tries == kBusyRetries) {
            return code;
        }
        ::Sleep(kBusyRetryPauseMs);
    }
}

// `name` as a full path, as Windows reads it (GetFullPathNameW); nothing where that fails.
std::optional<NativeString> fullPathOf(const NativeString& name) {
    std::vector<wchar_t> full(::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr) + 1);
    const DWORD length =
        ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) {
        return std::nullopt;
    }
    return NativeString(full.data(), length);
}

// The full path of the folder that holds `name`, with its separator.
NativeString folderOf(const NativeString& name) {
    const std::optional<NativeString> full = fullPathOf(name);
    return full ? full->substr(0, full->find_last_of(L'\\') + 1) : name;
}

void appendHex(NativeString& text, std::uint64_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        text += L"0123456789abcdef"[(value >> shift) & 0xf];
    }
}

// Global, so that runs in other sessions (a scheduled task, a service) take turns too.
constexpr wchar_t kMutexPrefix[] = L"Global\\swapcfg-folder-";

// FILE_ID_INFO and its class, which Windows 8 brought and the headers give only to programs
// that need Windows 8.
struct FileIdInformation {
    ULONGLONG volumeSerialNumber;
    std::array<BYTE, 16> fileId;
};
static_assert(sizeof(FileIdInformation) == 24);
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

// The folder's 128-bit file id with the volume's 64-bit serial number: unique on every file
// system, ReFS (a Dev Drive) included, where the 64-bit file index is not.
std::optional<NativeString> fullIdentity(HANDLE folder) {
    FileIdInformation information{};
    if (!::GetFileInformationByHandleEx(folder, kFileIdInfo, &information, sizeof(information))) {
        return std::nullopt;
    }
    NativeString name = kMutexPrefix;
    appendHex(name, information.volumeSerialNumber, 16);
    name += L'-';
    for (const BYTE part : information.fileId) {
        appendHex(name, part, 2);
    }
    return name;
}

// Where the system has no 128-bit id (Windows 7): the volume's 32-bit serial number and the
// 64-bit file index, unique on NTFS and FAT.
std::optional<NativeString> indexIdentity(HANDLE folder) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(folder, &information)) {
        return std::nullopt;
    }
    NativeString name = kMutexPrefix;
    appendHex(name, information.dwVolumeSerialNumber, 8);
    name += L'-';
    appendHex(name, (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
              16);
    return name;
}

// The folder as Windows knows it whatever path names it (a junction, a subst drive, an 8.3
// name, a mapped drive or its UNC path): its volume and its id on that volume.
std::optional<NativeString> mutexNameByIdentity(const NativeString& folder) {
    const Handle handle(::CreateFileW(longPathForm(folder).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) {
        return std::nullopt;
    }
    if (auto name = fullIdentity(handle.get())) {
        return name;
    }
    return indexIdentity(handle.get());
}

// Where the folder cannot be opened: its full path, in capitals (Windows names are the same
// folder in any letter case). A mutex name may not hold a path (no backslashes, at most
// MAX_PATH characters), so it is named after the 64-bit hash of its bytes that tells files
// apart (fingerprint.h).
NativeString mutexNameByPath(NativeString folder) {
    if (!folder.empty()) {
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, folder.data(),
                        static_cast<int>(folder.size()), folder.data(),
                        static_cast<int>(folder.size()), nullptr, nullptr, 0);
    }
    NativeString name = kMutexPrefix;
    appendHex(name,
              fingerprintOf(
                  {reinterpret_cast<const char*>(folder.data()), folder.size() * sizeof(wchar_t)})
                  .hash,
              16);
    return name;
}

NativeString mutexNameFor(const NativeString& name) {
    const NativeString folder = folderOf(name);
    return mutexNameByIdentity(folder).value_or(mutexNameByPath(folder));
}

// Every account may wait for the mutex and release it, so that runs under different users
// take turns too; nobody but its creator may change it.
constexpr wchar_t kEveryoneMaySynchronize[] = L"D:(A;;0x00100001;;;WD)";

Handle folderMutex(const NativeString& name) {
    PSECURITY_DESCRIPTOR made = nullptr;
    ::ConvertStringSecurityDescriptorToSecurityDescriptorW(kEveryoneMaySynchronize, SDDL_REVISION_1,
                                                           &made, nullptr);
    const LocalMemory descriptor(made);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), FALSE};
    return Handle(::CreateMutexExW(descriptor ? &attributes : nullptr, mutexNameFor(name).c_str(),
                                   0, SYNCHRONIZE | MUTEX_MODIFY_STATE));
}

// A search that FindFirstFileExW began.
struct FindHandleTraits : HandleTraits {
    static bool owns(Type handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    static void release(Type handle) { ::FindClose(handle); }
};
using FindHandle = Owned<FindHandleTraits>;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A file on a disk, opened as asked; a busy one is waited for. Without
// FILE_FLAG_BACKUP_SEMANTICS a directory does not open; a pipe or a device that opens is not
// a file on a disk.
Handle openFileOnDisk(const NativeString& name, DWORD access, DWORD share) {
    const NativeString longName = longPathForm(name);
    Handle file;
    retryWhileBusy([&] {
        file = Handle(::CreateFileW(longName.c_str(), access, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(file);
    });
    return file && ::GetFileType(file.get()) == FILE_TYPE_DISK ? std::move(file) : Handle();
}

// Reads the file to its end, into the fingerprint where there is one, else into `content`
// while that stays within `limit`.
bool readAll(HANDLE file, Fingerprint* print, std::string* content, std::size_t limit) {
    std::array<char, 16384> buffer{};
    for (DWORD count = 1; count != 0;) {
        if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
            return false;
        }
        const std::string_view bytes(buffer.data(), count);
        if (print) {
            print->add(bytes);
        } else if ((*content += bytes).size() > limit) {
            return false;
        }
    }
    return true;
}

// A copy is compared whole in memory; one larger than this is kept instead.
constexpr std::size_t kLargestCopyCompared = std::size_t{64} << 20;

// Which file of its volume `name` is; two names of one file have the same.
std::optional<std::uint64_t> fileId(const NativeString& name) {
    const Handle file = openFileOnDisk(name, FILE_READ_ATTRIBUTES, kShareAll);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !::GetFileInformationByHandle(file.get(), &information)) {
        return std::nullopt;
    }
    return (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
}

// Marks the open file for deletion when its last handle closes; a read-only one loses that
// attribute first, as the file is this program's own or a copy of one that stays.
bool deleteOnClose(HANDLE file) {
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        basic.FileAttributes &= ~DWORD{FILE_ATTRIBUTE_READONLY};
        basic.FileAttributes =
            basic.FileAttributes == 0 ? FILE_ATTRIBUTE_NORMAL : basic.FileAttributes;
        ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic));
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                        sizeof(disposition)) != FALSE;
}

// A separator at the end, or a drive alone ("C:"): the names that follow are in a folder.
bool endsAsAFolder(const NativeString& prefix) {
    const wchar_t last = prefix.back();
    const bool driveAlone = prefix.size() == 2 && last == L':';
    return last == L'\\' || last == L'/' || driveAlone;
}

class WinFileOps final : public FileOps {
  public:
    // Without flags MoveFileExW fails when the target exists, and fails between volumes
    // rather than copying (as MoveFileW would): a copy can be cut off half written.
    RenameResult renameNoReplace(const NativeString& from, const NativeString& to) override {
        const NativeString longFrom = longPathForm(from);
        const NativeString longTo = longPathForm(to);
        const DWORD error = retryWhileBusy(
            [&] { return ::MoveFileExW(longFrom.c_str(), longTo.c_str(), 0) != FALSE; });
        if (error == ERROR_SUCCESS) {
            return RenameResult::Renamed;
        }
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
                   ? RenameResult::TargetTaken
                   : RenameResult::Failed;
    }

    std::vector<NativeString> namesStartingWith(const NativeString& start) override {
        std::vector<NativeString> names;
        const auto leaf = static_cast<int>(start.size() - (start.find_last_of(L"\\/:") + 1));
        WIN32_FIND_DATAW found{};
        const FindHandle search(::FindFirstFileExW(longPathForm(start + L'*').c_str(),
                                                   FindExInfoBasic, &found, FindExSearchNameMatch,
                                                   nullptr, 0));
        for (bool more = static_cast<bool>(search); more;
             more = ::FindNextFileW(search.get(), &found) != FALSE) {
            // The pattern also matches 8.3 names, whose long names may begin otherwise.
            if (std::wcslen(found.cFileName) < static_cast<std::size_t>(leaf) ||
                ::CompareStringOrdinal(found.cFileName, leaf, start.c_str() + start.size() - leaf,
                                       leaf, TRUE) != CSTR_EQUAL) {
                continue;
            }
            NativeString& name = names.emplace_back(found.cFileName + leaf);
            for (wchar_t& unit : name) {
                unit = unit >= L'A' && unit <= L'Z' ? static_cast<wchar_t>(unit | 0x20) : unit;
            }
        }
        return names;
    }

    // Asks for DELETE too, the access a move needs: a file that another program holds open
    // without FILE_SHARE_DELETE cannot be moved, and so is no file to restore.
    std::optional<Fingerprint> fingerprint(const NativeString& name) override {
        const Handle file = openFileOnDisk(name, GENERIC_READ | DELETE, kShareAll);
        Fingerprint print;
        return file && readAll(file.get(), &print, nullptr, 0) ? std::optional(print)
                                                               : std::nullopt;
    }

    std::optional<std::string> readSmallFile(const NativeString& name, std::size_t limit) override {
        const Handle file = openFileOnDisk(name, GENERIC_READ, kShareAll);
        std::string content;
        return file && readAll(file.get(), nullptr, &content, limit) ? std::optional(content)
                                                                     : std::nullopt;
    }

    bool createFile(const NativeString& name, std::string_view content) override {
        const Handle file(::CreateFileW(longPathForm(name).c_str(), GENERIC_WRITE | DELETE, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file) {
            return false;
        }
        if (::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                        nullptr) &&
            written == content.size()) {
            return true;
        }
        deleteOnClose(file.get());
        return false;
    }

    // Others may read the file while it is compared, but not change it.
    bool removeIfHolds(const NativeString& name, std::string_view content) override {
        const Handle file = openFileOnDisk(name, GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_DELETE);
        std::string held;
        return file && readAll(file.get(), nullptr, &held, content.size()) && held == content &&
               deleteOnClose(file.get());
    }

    // Two names of one file (a link) are not a copy.
    bool removeIfSameAs(const NativeString& name, const NativeString& other) override {
        const std::optional<std::uint64_t> id = fileId(name);
        const std::optional<std::string> content = readSmallFile(other, kLargestCopyCompared);
        return id && id != fileId(other) && content && removeIfHolds(name, *content);
    }

    // MoveFileExW moves in one step.
    bool dropSecondName(const NativeString&, const NativeString&) override { return false; }

    std::optional<NativeString> withFolderSeparator(const NativeString& prefix) override {
        if (prefix.empty() || endsAsAFolder(prefix)) {
            return std::nullopt;
        }
        const DWORD attributes = ::GetFileAttributesW(longPathForm(prefix).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return std::nullopt;
        }
        // Windows reads a path without the blanks and dots that end it ("C:\Games\qox " is
        // C:\Games\qox); the names in the folder must not keep them.
        const bool endsAsWindowsTrims = prefix.back() == L' ' || prefix.back() == L'.';
        const NativeString folder =
            endsAsWindowsTrims ? fullPathOf(prefix).value_or(prefix) : prefix;
        return endsAsAFolder(folder) ? folder : folder + L'\\';
    }

    std::unique_ptr<FolderTurn> waitForTurn(const NativeString& name,
                                            std::chrono::milliseconds patience) override {
        Handle mutex = folderMutex(name);
        if (!mutex) {
            return std::make_unique<FolderTurn>();  // nothing to take turns on
        }
        switch (::WaitForSingleObject(mutex.get(), static_cast<DWORD>(patience.count()))) {
            case WAIT_OBJECT_0:
            case WAIT_ABANDONED:  // the run before ended without letting go
                // A named mutex: the system lets go of it if the process dies, and it leaves
                // no file behind.
                return std::make_unique<HeldTurn<HeldMutex>>(HeldMutex(mutex.disown()));
            case WAIT_TIMEOUT:
                return nullptr;
            default:
                return std::make_unique<FolderTurn>();
        }
    }
};

}  // namespace

FileOps& platformFileOps() {
    static WinFileOps files;
    return files;
}

}  // namespace swapcfg

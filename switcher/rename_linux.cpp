/*
 * Renames a file on Linux without replacing an existing target, reporting Renamed, TargetTaken or
 * Failed. The system calls go through RenameCalls, so renameWithoutReplacing can run over another
 * implementation than SystemRenameCalls. It first tries renameat2 with RENAME_NOREPLACE. Where
 * that is unsupported, it links the new name and unlinks the old one. Where hard links fail too,
 * it checks the target with lstat and then renames.
 */
#include "rename_linux.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace swapcfg {
namespace {

// Turns a call's outcome into 0 or the errno it left, read right after the call.
int errnoUnless(bool succeeded) {
    return succeeded ? 0 : errno;
}

class SystemRenameCalls final : public RenameCalls {
  public:
    int renameNoReplace(const char* from, const char* to) override {
        return errnoUnless(::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0);
    }
    int link(const char* from, const char* to) override {
        return errnoUnless(::link(from, to) == 0);
    }
    int unlink(const char* path) override { return errnoUnless(::unlink(path) == 0); }
    int lstat(const char* path) override {
        struct stat info {};
        return errnoUnless(::lstat(path, &info) == 0);
    }
    int rename(const char* from, const char* to) override {
        return errnoUnless(::rename(from, to) == 0);
    }
};

// EEXIST is how both renameat2 and link report a taken target.
RenameResult resultOf(int error) {
    if (error == 0) {
        return RenameResult::Renamed;
    }
    return error == EEXIST ? RenameResult::TargetTaken : RenameResult::Failed;
}

// lstat does not follow links, so a dangling symbolic link at `to` still counts as taken. Any
// lstat error but ENOENT gives Failed.
RenameResult renameIfFree(RenameCalls& calls, const char* from, const char* to) {
    const int present = calls.lstat(to);
    if (present == 0) {
        return RenameResult::TargetTaken;
    }
    if (present != ENOENT) {
        return RenameResult::Failed;
    }
    return resultOf(calls.rename(from, to));
}

}  // namespace

// These errors mean the call or its flag is unsupported, not that this rename failed.
bool lacksTheCall(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

RenameCalls& systemRenameCalls() {
    static SystemRenameCalls calls;
    return calls;
}

RenameResult renameWithoutReplacing(RenameCalls& calls, const char* from, const char* to) {
    const int renamed = calls.renameNoReplace(from, to);
    if (!lacksTheCall(renamed)) {
        return resultOf(renamed);
    }
    // link gives EEXIST where `to` exists, so taken targets are still reported. After it succeeds,
    // the file has both names until unlink, whose failure is ignored.
    const int linked = calls.link(from, to);
    if (linked == 0) {
        calls.unlink(from);
        return RenameResult::Renamed;
    }
    // EPERM: "the file system does not support the creation of hard links".
    if (linked == EPERM || lacksTheCall(linked)) {
        return renameIfFree(calls, from, to);
    }
    return resultOf(linked);
}

}  // namespace swapcfg

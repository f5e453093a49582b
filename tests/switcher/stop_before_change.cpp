/*
 * Builds a program that runs swapcfg's run with a FileOps that forwards every call to the
 * platform's but ends the process at once, just before a chosen change. The tests use it to leave
 * a folder half switched and then check that a normal run mends it. Each rename, file creation and
 * removal through the wrapper counts as one change; dropSecondName and the reading and waiting
 * calls are passed on without being counted. runEndingBeforeChange takes the change number as its
 * second argument and hands the other three to run.
 */
#include "stop_before_change.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "swapcfg.h"

namespace swapcfg {
namespace {

// Passes every operation on to the platform's; ends the process right before the change
// numbered `endBefore`: a rename, or the making or removing of a file.
class EndingFileOps final : public FileOps {
  public:
    explicit EndingFileOps(long endBefore) : endBefore_(endBefore) {}

    RenameResult renameNoReplace(const NativeString& from, const NativeString& to) override {
        change();
        return files_.renameNoReplace(from, to);
    }
    bool createFile(const NativeString& name, std::string_view content) override {
        change();
        return files_.createFile(name, content);
    }
    bool removeIfHolds(const NativeString& name, std::string_view content) override {
        change();
        return files_.removeIfHolds(name, content);
    }
    bool removeIfSameAs(const NativeString& name, const NativeString& other) override {
        change();
        return files_.removeIfSameAs(name, other);
    }
    bool dropSecondName(const NativeString& name, const NativeString& other) override {
        return files_.dropSecondName(name, other);  // changes only what a stopped run left
    }
    std::vector<NativeString> namesStartingWith(const NativeString& start) override {
        return files_.namesStartingWith(start);
    }
    std::optional<Fingerprint> fingerprint(const NativeString& name) override {
        return files_.fingerprint(name);
    }
    std::optional<std::string> readSmallFile(const NativeString& name, std::size_t limit) override {
        return files_.readSmallFile(name, limit);
    }
    std::optional<NativeString> withFolderSeparator(const NativeString& prefix) override {
        return files_.withFolderSeparator(prefix);
    }
    std::unique_ptr<FolderTurn> waitForTurn(const NativeString& name,
                                            std::chrono::milliseconds patience) override {
        return files_.waitForTurn(name, patience);
    }

  private:
    void change() {
        // changes_ starts at 0 and is raised before the compare, so endBefore 1 ends before the
        // first change; a number above the changes a run makes is never reached, and that run
        // finishes normally.
        if (++changes_ == endBefore_) {
            // kEndedBeforeTheChange lets the test tell this stop apart from swapcfg's own exit
            // codes.
            std::_Exit(kEndedBeforeTheChange);  // no clean-up of any kind, as when killed
        }
    }

    FileOps& files_ = platformFileOps();
    long endBefore_;
    long changes_ = 0;
};

}  // namespace

int runEndingBeforeChange(const std::vector<NativeString>& arguments) {
    // Expects the program name, the change number, the mode and the prefix; any other count
    // returns 2 without running swapcfg.
    if (arguments.size() != 4) {
        return 2;
    }
    // Going through filesystem::path turns the NativeString into a narrow std::string on either
    // platform, so std::stol can read it.
    EndingFileOps files(std::stol(std::filesystem::path(arguments[1]).string()));
    // The change number is dropped, so swapcfg sees its usual program name, mode and prefix.
    const std::vector<NativeString> swapcfgArguments{arguments[0], arguments[2], arguments[3]};
    return run(files, swapcfgArguments);
}

}  // namespace swapcfg

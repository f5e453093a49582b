// Runs the real swapcfg program against real directories.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "case_name.h"
#include "file_set_layout.h"
#include "platform_files.h"
#include "run_program.h"
#include "stop_before_change.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::NativeArgument;
using testing_support::PrintTo;  // names the cases where gtest prints them
using testing_support::TempDir;
using namespace file_set_layout;

// One table case: the layout written first, the command lines run one after another, and the
// layout expected after all of them; the remaining fields decide where the files live.
struct SwapCase {
    const char* name;
    Layout before;
    // "$P" stands for the prefix, "$D" for the directory without a separator at its end.
    std::vector<std::vector<std::string>> runs;
    Layout after;
    std::string directory = "game";         // relative, "/"-separated, UTF-8
    std::string namePrefix;                 // part of the prefix that is not a directory
    bool folderNamedLikeThePrefix = false;  // an empty one, beside the files
};

// What follows "$D" is added to the directory with the platform's separators.
NativeArgument argument(const std::string& text, const fs::path& prefix,
                        const fs::path& directory) {
    // Only a text that is exactly "$P" is replaced; something like "x$P" falls through and is
    // passed as typed.
    if (text == "$P") {
        return prefix.native();
    }
    // "$D" alone gives the directory with no separator at its end; "$D/missing" gives the
    // directory, a separator and "missing", because make_preferred turns "/" into the platform's
    // separator.
    if (text.starts_with("$D")) {
        return directory.native() + fs::path(text.substr(2)).make_preferred().native();
    }
    // Every other text, the modes included, is passed as typed after conversion to the platform's
    // native string type.
    return fs::path(text).native();
}

class Swapcfg : public ::testing::TestWithParam<SwapCase> {};

TEST_P(Swapcfg, LeavesTheFilesAsExpectedPrintsNothingAndExitsZero) {
    const SwapCase& c = GetParam();
    TempDir root("swap");
    // Building the path from a std::u8string makes fs::path read c.directory as UTF-8, which the
    // OutsideAscii case needs.
    const fs::path plainDirectory =
        (root.path() / fs::path(std::u8string(c.directory.begin(), c.directory.end())))
            .make_preferred();
    // Setup and the final snapshot use the anyLengthForm of the directory, while every argument
    // given to swapcfg is built from plainDirectory itself.
    const fs::path directory = testing_support::anyLengthForm(plainDirectory);
    fs::create_directories(directory);
    writeLayout(directory, c.before, c.namePrefix);
    Files expected = filesFor(c.after, c.namePrefix);
    // The empty folder is added after the files and entered in expected as the name plus "/", so
    // the snapshot must still find it there, unchanged.
    if (c.folderNamedLikeThePrefix) {
        fs::create_directory(directory / c.namePrefix);
        expected[c.namePrefix + "/"] = "<dir>";
    }
    // The prefix ends with a separator, or with the start of the file names.
    const fs::path prefix = fs::path(plainDirectory.native() + fs::path::preferred_separator) +=
        c.namePrefix;

    // Each inner vector is a separate launch of the program, made in order, so later runs see what
    // earlier ones left.
    for (const auto& run : c.runs) {
        std::vector<NativeArgument> arguments;
        for (const auto& text : run) {
            arguments.push_back(argument(text, prefix, plainDirectory));
        }
        const auto result =
            testing_support::runProgram(testing_support::siblingExecutable("swapcfg"), arguments);
        // Every case, bad modes and wrong argument counts included, must exit 0 and print nothing;
        // only the files show what happened.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, "");
    }
    // Both sides go through recordsAsOne before the compare, so they are compared in the same
    // form.
    EXPECT_EQ(recordsAsOne(testing_support::snapshot(directory)), recordsAsOne(expected));
}

// Wraps one command line as a single run, for the cases that launch the program once.
std::vector<std::vector<std::string>> once(std::vector<std::string> arguments) {
    return {arguments};
}

// Repeated installs, restores and installs after a restore must land on the same layouts as a
// single step would.
INSTANTIATE_TEST_SUITE_P(
    Modes, Swapcfg,
    ::testing::Values(
        SwapCase{"Install", kFresh, once({"1", "$P"}), kInstalled},
        SwapCase{"InstallTwiceChangesNothingMore", kFresh, {{"1", "$P"}, {"1", "$P"}}, kInstalled},
        SwapCase{"RestoreKeepsTheBotVariants", kFresh, {{"1", "$P"}, {"2", "$P"}}, kFresh},
        SwapCase{"InstallAgainAfterRestore",
                 kFresh,
                 {{"1", "$P"}, {"2", "$P"}, {"1", "$P"}},
                 kInstalled},
        // The game needs its descriptor; it runs without the other three.
        SwapCase{"InstallWithoutBotVariants",
                 {{Live, Live}},
                 once({"1", "$P"}),
                 {{Live, Live, kDescriptorEntry}, {Backup, Live, kOtherEntries}, record("0111")}},
        SwapCase{"RestoreWithoutBackups", kFresh, once({"2", "$P"}), kFresh},
        SwapCase{"RestoreWithoutLiveFile", {{Backup, Live}}, once({"2", "$P"}), {{Live, Live}}},
        SwapCase{"RestoreWhenBotVariantNameIsTaken",
                 {{Live, Bot}, {Backup, Live}, {Bot, Kept}, record("1111")},
                 once({"2", "$P"}),
                 {{Live, Live}, {Bot, Kept}, {Kept, Bot}}},
        // A copy of the bot variant that stays is not kept twice.
        SwapCase{"RestoreWhenBotVariantNameIsTakenByACopy",
                 {{Live, Bot}, {Backup, Live}, {Bot, Bot}, record("1111")},
                 once({"2", "$P"}),
                 kFresh},
        SwapCase{"InstallWithBackupLeftAndNoLiveFile",
                 {{Backup, Backup}, {Bot, Bot}},
                 once({"1", "$P"}),
                 {{Backup, Backup}, {Live, Bot}, record("2222")}}),
    testing_support::caseName);

// A mode with a leading blank, trailing letters or a plus sign still installs, while 0, 3, -1, a
// word, empty text, 4294967297 and wrong argument counts leave kFresh as it was.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Swapcfg,
    ::testing::Values(SwapCase{"ModeWithLeadingBlank", kFresh, once({" 1", "$P"}), kInstalled},
                      SwapCase{"ModeWithTrailingLetter", kFresh, once({"1x", "$P"}), kInstalled},
                      SwapCase{"ModeWithPlusSign", kFresh, once({"+1", "$P"}), kInstalled},
                      SwapCase{"ModeZero", kFresh, once({"0", "$P"}), kFresh},
                      SwapCase{"ModeThree", kFresh, once({"3", "$P"}), kFresh},
                      SwapCase{"ModeMinusOne", kFresh, once({"-1", "$P"}), kFresh},
                      SwapCase{"ModeWord", kFresh, once({"install", "$P"}), kFresh},
                      SwapCase{"ModeEmpty", kFresh, once({"", "$P"}), kFresh},
                      SwapCase{"ModeHuge", kFresh, once({"4294967297", "$P"}), kFresh},
                      SwapCase{"NoArguments", kFresh, once({}), kFresh},
                      SwapCase{"OneArgument", kFresh, once({"1"}), kFresh},
                      SwapCase{"ThreeArguments", kFresh, once({"1", "$P", "extra"}), kFresh}),
    testing_support::caseName);

// A namePrefix makes the prefix end partway into the file names, so "mod" is written before each
// name; the "$D" cases pass the folder itself with no separator at its end.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, Swapcfg,
    ::testing::Values(
        SwapCase{"WithoutTrailingSeparator", kFresh, once({"1", "$P"}), kInstalled, "game", "mod"},
        SwapCase{"PlainJoiningBeforeAFolder", kFresh, once({"1", "$P"}), kInstalled, "game", "mod",
                 true},
        SwapCase{"PlainJoiningBeforeAFolderWithOnlyLiveFiles",
                 {{Live, Live}},
                 once({"1", "$P"}),
                 {{Live, Live, kDescriptorEntry}, {Backup, Live, kOtherEntries}, record("0111")},
                 "game",
                 "mod",
                 true},
        SwapCase{"FolderWithoutSeparator", kFresh, once({"1", "$D"}), kInstalled},
        SwapCase{"RestoreInFolderWithoutSeparator", kInstalled, once({"2", "$D"}), kFresh},
        SwapCase{"OnlyABackupInFolderWithoutSeparator",
                 {{Backup, Live}},
                 once({"2", "$D"}),
                 {{Live, Live}}},
        SwapCase{"MissingFolderWithoutSeparator", kFresh, once({"1", "$D/missing"}), kFresh},
        SwapCase{"WithPercentSign", kFresh, once({"1", "$P"}), kInstalled, "100%s%d", "%s"},
        SwapCase{"WithBlanks", kFresh, {{"1", "$P"}, {"2", "$P"}}, kFresh, "My Games/Q O X"},
        SwapCase{
            "OutsideAscii", kFresh, once({"1", "$P"}), kInstalled,
            "Spiele "
            "\xC3\xA4\xC3\xB6\xC3\xBC/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/\xE6\xB8\xB8\xE6\x88\x8F"},
        SwapCase{"SeveralHundredCharacters", kFresh, once({"1", "$P"}), kInstalled,
                 std::string(90, 'a') + "/" + std::string(90, 'b') + "/" + std::string(90, 'c') +
                     "/" + std::string(90, 'd')}),
    testing_support::caseName);

// Expected is the restored layout, except that liblist.gam and liblist.bak keep the contents they
// had before and liblist.bot is absent.
TEST(SwapcfgRestore, KeepsBothFilesWhenTheLiveFileCannotBeMovedOrDeleted) {
    TempDir root("swap");
    writeLayout(root.path(), {{Live, Bot}, {Backup, Live}});
    const auto before = testing_support::snapshot(root.path());
    {
        // The lock lasts only for this block, so it is gone before the final snapshot; where no
        // lock can be taken, the test is skipped.
        const auto lock = testing_support::lockAgainstChanges(root / "liblist.gam");
        if (!lock) {
            GTEST_SKIP() << testing_support::kCannotLock;
        }
        // With a separator at its end, the prefix is the folder itself, and the file names start
        // right after it.
        const fs::path prefix = root.path().native() + fs::path::preferred_separator;
        const auto result =
            testing_support::runProgram(testing_support::siblingExecutable("swapcfg"),
                                        {fs::path("2").native(), prefix.native()});
        EXPECT_EQ(result.exitCode, 0);
    }
    auto expected = filesFor({{Live, Live}, {Bot, Bot}}, "");
    expected["liblist.gam"] = before.at("liblist.gam");
    expected["liblist.bak"] = before.at("liblist.bak");
    expected.erase("liblist.bot");
    EXPECT_EQ(testing_support::snapshot(root.path()), expected);
}

// One locked-file case: lockedEntry indexes kNames, and lockedRole picks which of that entry's
// names is held, the live name by default.
struct LockCase {
    const char* name;
    Layout before;
    std::vector<std::string> modes;  // one run each
    std::size_t lockedEntry;
    Role lockedRole = Live;
};

class SwapcfgWithALockedFile : public ::testing::TestWithParam<LockCase> {};

// Whatever fails part way through the table, every original file is still on disk under one
// of its names.
TEST_P(SwapcfgWithALockedFile, NeverLosesAFile) {
    const LockCase& c = GetParam();
    TempDir root("swap");
    const Files before = filesFor(c.before, "");
    // Writing each entry of filesFor directly keeps before as the exact list of names and contents
    // checked at the end.
    for (const auto& [name, content] : before) {
        testing_support::writeFile(root / name, content);
    }
    const fs::path prefix = root.path().native() + fs::path::preferred_separator;
    {
        // The lock is held through every run in c.modes and released before the snapshot.
        const auto lock =
            testing_support::lockAgainstChanges(root / kNames[c.lockedEntry][c.lockedRole]);
        if (!lock) {
            GTEST_SKIP() << testing_support::kCannotLock;
        }
        for (const std::string& mode : c.modes) {
            const auto result =
                testing_support::runProgram(testing_support::siblingExecutable("swapcfg"),
                                            {fs::path(mode).native(), prefix.native()});
            EXPECT_EQ(result.exitCode, 0);
        }
    }
    const Files after = testing_support::snapshot(root.path());
    // Contents are gathered without their names, because a file may end under any of its names; in
    // the multiset a doubled copy counts 2 and a lost one counts 0.
    std::multiset<std::string> contents;
    for (const auto& [name, content] : after) {
        contents.insert(content);
    }
    for (const auto& [name, content] : before) {
        if (content.empty()) {
            continue;  // an install's record, which a restore that finishes removes
        }
        EXPECT_EQ(contents.count(content), 1u) << "lost or doubled: " << name;
    }
    // Without its live files the game would not start.
    if (c.modes.back() == "2") {
        // When the last run restores, the live name of every entry must exist, whichever file was
        // locked.
        for (const auto& names : kNames) {
            EXPECT_TRUE(after.contains(names[Live])) << names[Live] << " is gone";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwapcfgWithALockedFile,
    ::testing::Values(LockCase{"InstallWithFirstLocked", kFresh, {"1"}, 0},
                      LockCase{"InstallWithThirdLocked", kFresh, {"1"}, 2},
                      LockCase{"RestoreWithSecondLocked", kInstalled, {"2"}, 1},
                      LockCase{"RestoreWithLastLocked", kInstalled, {"2"}, 3},
                      LockCase{"RestoreWithFirstBackupHeld", kInstalled, {"2"}, 0, Backup},
                      LockCase{"InstallAndRestoreWithLastLocked", kFresh, {"1", "2"}, 3}),
    testing_support::caseName);

// Restoring a fresh layout changes nothing, as RestoreWithoutBackups shows, so any change here
// would come from the game.bak folder; only the snapshot is checked, not the exit code.
TEST(SwapcfgRestore, SkipsAnEntryWhoseBackupIsADirectory) {
    TempDir root("swap");
    writeLayout(root.path(), kFresh);
    fs::create_directory(root / "game.bak");
    const auto before = testing_support::snapshot(root.path());
    const fs::path prefix = root.path().native() + fs::path::preferred_separator;
    testing_support::runProgram(testing_support::siblingExecutable("swapcfg"),
                                {fs::path("2").native(), prefix.native()});
    EXPECT_EQ(testing_support::snapshot(root.path()), before);
}

struct KilledCase {
    const char* name;
    Layout before;
    std::string mode;
    int changes;  // the renames one uninterrupted run makes
};

class SwapcfgKilled : public ::testing::TestWithParam<KilledCase> {};

// Rebuilds the folder from nothing with the given layout, runs one program once with run as its
// arguments, checks its exit code and returns the folder's snapshot.
Files runIn(const fs::path& folder, const Layout& before, const std::vector<NativeArgument>& run,
            const std::string& program, int expectedExitCode) {
    fs::remove_all(folder);
    fs::create_directory(folder);
    writeLayout(folder, before);
    const auto result =
        testing_support::runProgram(testing_support::siblingExecutable(program), run);
    EXPECT_EQ(result.exitCode, expectedExitCode) << program;
    return testing_support::snapshot(folder);
}

// Ended right before each of its changes in turn, then run again with the same command: the
// folder ends as after one uninterrupted run, with the same names and contents.
TEST_P(SwapcfgKilled, IsMendedByTheNextRun) {
    const KilledCase& c = GetParam();
    TempDir root("killed");
    const fs::path folder = root / "game";
    const NativeArgument prefix = folder.native() + fs::path::preferred_separator;
    const NativeArgument mode = fs::path(c.mode).native();
    // A normal run on the same layout gives the reference that every mended folder must equal.
    const Files uninterrupted = runIn(folder, c.before, {mode, prefix}, "swapcfg", 0);
    // Steps 1 to c.changes each stop the program before that change, and step c.changes + 1 lets
    // it finish; for Install, with 11, that is 11 stopped runs and one full one.
    for (int change = 1; change <= c.changes + 1; ++change) {
        const NativeArgument step = fs::path(std::to_string(change)).native();
        const bool ends = change <= c.changes;
        runIn(folder, c.before, {step, mode, prefix}, "stop_before_change",
              ends ? swapcfg::kEndedBeforeTheChange : 0);
        const auto again = testing_support::runProgram(
            testing_support::siblingExecutable("swapcfg"), {mode, prefix});
        EXPECT_EQ(again.exitCode, 0);
        // ASSERT ends the test at the first step the next run fails to mend, naming that step.
        ASSERT_EQ(testing_support::snapshot(folder), uninterrupted)
            << "ended before change " << change;
    }
}

// Each count must be exact: one too low and step changes + 1 still stops, failing its expected
// exit 0; one too high and the last stopping step finishes instead, failing its expected exit
// code.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapcfgKilled,
    ::testing::Values(
        KilledCase{"Install", kFresh, "1", 11},
        KilledCase{"InstallWithoutBotVariants", {{Live, Live}}, "1", 4},
        KilledCase{"InstallOverABackup", {{Live, Live}, {Backup, Backup}, {Bot, Bot}}, "1", 0},
        KilledCase{"Restore", kInstalled, "2", 17},
        KilledCase{"RestoreWhenBotVariantNameIsTaken",
                   {{Live, Bot}, {Backup, Live}, {Bot, Bot}, record("1111")},
                   "2",
                   25},
        KilledCase{"RestoreWithoutLiveFile", {{Backup, Live}}, "2", 4}),
    testing_support::caseName);

// One case of runs started at the same moment on one folder; the test passes if the folder matches
// any one of outcomes.
struct TogetherCase {
    const char* name;
    Layout before;
    std::vector<std::string> modes;  // one run each, all started at once
    std::vector<Layout> outcomes;    // what the runs leave, one after another, in any order
};

class SwapcfgRunsTogether : public ::testing::TestWithParam<TogetherCase> {};

// Two batch files (a server's start script, a scheduled task) may run swapcfg on one folder
// at the same moment: the folder ends as the runs would leave it one after another.
TEST_P(SwapcfgRunsTogether, EndAsOneAfterAnother) {
    TempDir root("together");
    const fs::path prefix = root.path().native() + fs::path::preferred_separator;
    std::vector<std::vector<NativeArgument>> runs;
    for (const std::string& mode : GetParam().modes) {
        runs.push_back({fs::path(mode).native(), prefix.native()});
    }
    // A set of the allowed endings, already passed through recordsAsOne, so one lookup accepts any
    // of them.
    std::set<Files> outcomes;
    for (const Layout& outcome : GetParam().outcomes) {
        outcomes.insert(recordsAsOne(filesFor(outcome, "")));
    }
    // The order in which the runs interleave changes from launch to launch, so the folder is
    // rebuilt and the race is repeated RACING_ROUNDS times.
    for (int round = 0; round < RACING_ROUNDS; ++round) {
        fs::remove_all(root.path());
        fs::create_directory(root.path());
        writeLayout(root.path(), GetParam().before);
        // runTogether starts every command line in runs at once, all against the same prefix.
        testing_support::runTogether(testing_support::siblingExecutable("swapcfg"), runs);
        // ASSERT stops at the first round that ends outside the allowed endings, naming that
        // round.
        ASSERT_TRUE(outcomes.contains(recordsAsOne(testing_support::snapshot(root.path()))))
            << "in round " << round;
    }
}

// Installed or restored, whichever ran last.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapcfgRunsTogether,
    ::testing::Values(TogetherCase{"TwoRestores", kInstalled, {"2", "2"}, {kFresh}},
                      TogetherCase{"InstallsAndRestores",
                                   kInstalled,
                                   {"2", "1", "2", "1", "2", "1", "2", "1"},
                                   {kFresh, kInstalled}}),
    testing_support::caseName);

}  // namespace

// The platform's file operations themselves: what counts as a backup that can be opened,
// and which runs must wait for each other; and the owner of their handles.
#include "file_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "case_name.h"
#include "owned.h"
#include "platform_files.h"
#include "recorded_resource.h"
#include "temp_dir.h"
#include "test_thread.h"

namespace swapcfg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::PrintTo;  // names the cases where gtest prints them

struct OpenCase {
    const char* name;
    void (*make)(const fs::path& path);
    bool opens;
};

class IsRestorableBackup : public ::testing::TestWithParam<OpenCase> {};

TEST_P(IsRestorableBackup, AcceptsOnlyARegularFile) {
    testing_support::TempDir dir("open");
    const fs::path backup = dir / "game.bak";
    GetParam().make(backup);
    EXPECT_EQ(platformFileOps().fingerprint(backup.native()).has_value(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsRestorableBackup,
    ::testing::Values(
        OpenCase{"RegularFile", [](const fs::path& p) { testing_support::writeFile(p, "x"); },
                 true},
        OpenCase{"EmptyFile", [](const fs::path& p) { testing_support::writeFile(p, ""); }, true},
        OpenCase{"Directory", [](const fs::path& p) { fs::create_directory(p); }, false},
        OpenCase{"Nothing", [](const fs::path&) {}, false}),
    testing_support::caseName);

// How the second file is asked to go: as a second name of the first, as a record that holds
// "y", or as a copy of the first.
enum class Removal { SecondName, Record, Copy };

struct RemoveCase {
    const char* name;
    void (*make)(const fs::path& first, const fs::path& second);
    Removal removal;
    bool removed;
};

class RemovesOnly : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemovesOnly, ARecordAsReadASecondNameOfOneFileOrACopy) {
    testing_support::TempDir dir("remove");
    const fs::path first = dir / "game.cfg";
    const fs::path second = dir / "game.bak";
    testing_support::writeFile(first, "x");
    GetParam().make(first, second);
    FileOps& files = platformFileOps();
    switch (GetParam().removal) {
        case Removal::SecondName:
            EXPECT_EQ(files.dropSecondName(second.native(), first.native()), GetParam().removed);
            break;
        case Removal::Record:
            EXPECT_EQ(files.removeIfHolds(second.native(), "y"), GetParam().removed);
            break;
        case Removal::Copy:
            EXPECT_EQ(files.removeIfSameAs(second.native(), first.native()), GetParam().removed);
            break;
    }
    EXPECT_EQ(fs::exists(second), !GetParam().removed);
    EXPECT_EQ(testing_support::readFile(first), "x");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovesOnly,
    ::testing::Values(
        RemoveCase{"Record", [](const fs::path&, const fs::path& s) { testing_support::writeFile(s, "y"); }, Removal::Record, true},
        RemoveCase{"RecordThatHoldsMore", [](const fs::path&, const fs::path& s) { testing_support::writeFile(s, "yz"); }, Removal::Record, false},
        RemoveCase{"RecordThatHoldsLess", [](const fs::path&, const fs::path& s) { testing_support::writeFile(s, ""); }, Removal::Record, false},
        RemoveCase{"FolderNamedAsARecord", [](const fs::path&, const fs::path& s) { fs::create_directory(s); }, Removal::Record, false},
        RemoveCase{"ReadOnlyRecord", [](const fs::path&, const fs::path& s) { testing_support::writeFile(s, "y"); fs::permissions(s, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove); }, Removal::Record, true},
        // Where a move is one step, as here, such a name is another tool's: it stays.
        RemoveCase{"SecondNameOfOneFile", [](const fs::path& f, const fs::path& s) { fs::create_hard_link(f, s); }, Removal::SecondName, false},
        RemoveCase{"AnotherFileAlike", [](const fs::path&, const fs::path& s) { testing_support::writeFile(s, "x"); }, Removal::SecondName, false},
        RemoveCase{"Copy", [](const fs::path&, const fs::path& s) { testing_support::writeFile(s, "x"); }, Removal::Copy, true},
        RemoveCase{"CopyThatDiffers", [](const fs::path&, const fs::path& s) { testing_support::writeFile(s, "z"); }, Removal::Copy, false},
        RemoveCase{"SecondNameIsNoCopy", [](const fs::path& f, const fs::path& s) { fs::create_hard_link(f, s); }, Removal::Copy, false}),
    testing_support::caseName);
// clang-format on

struct FolderCase {
    const char* name;
    fs::path (*prefixIn)(const fs::path& folder);
    bool getsASeparator;
};

class WithFolderSeparator : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WithFolderSeparator, IsAddedOnlyToAFolderThatLacksOne) {
    testing_support::TempDir dir("prefix");
    testing_support::writeFile(dir / "file", "x");
    const NativeString prefix = GetParam().prefixIn(dir.path()).native();
    const auto expected = GetParam().getsASeparator
                              ? std::optional(prefix + fs::path::preferred_separator)
                              : std::nullopt;
    EXPECT_EQ(platformFileOps().withFolderSeparator(prefix), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, WithFolderSeparator,
    ::testing::Values(
        FolderCase{"Folder", [](const fs::path& f) { return f; }, true},
        FolderCase{"FolderWithSeparator", [](const fs::path& f) { return f / ""; }, false},
        FolderCase{"File", [](const fs::path& f) { return f / "file"; }, false},
        // On Windows the current folder of drive C:, where the names are as they stand.
        FolderCase{"DriveAlone", [](const fs::path&) { return fs::path("C:"); }, false}),
    testing_support::caseName);
// clang-format on

// Another way to write the path of the same file, or of another one.
struct TurnCase {
    const char* name;
    fs::path (*otherName)(const fs::path& folder);
    bool sameFolder;
};

std::wstring inCapitals(const fs::path& path) {
    std::wstring text = path.wstring();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; });
    return text;
}

// A symbolic link to `folder` beside it; where none can be made, a path that does not exist.
fs::path linkTo(const fs::path& folder) {
    const fs::path link = folder.parent_path() / "link";
    std::error_code error;
    fs::create_directory_symlink(folder, link, error);
    return error ? folder.parent_path() / "no link" / "here" : link;
}

class FolderTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(FolderTurns, KeepOtherRunsOnTheSameFolderWaitingUntilReleased) {
    testing_support::TempDir root("turns");
    const fs::path folder = root / "game";
    fs::create_directories(folder);
    fs::create_directories(root / "other");
    const fs::path other = GetParam().otherName(folder);
    if (!fs::exists(other.parent_path())) {
        GTEST_SKIP() << "this file system tells letter cases apart, or makes no links";
    }
    FileOps& files = platformFileOps();
    auto held = files.waitForTurn((folder / "liblist.gam").native(), 0ms);
    ASSERT_NE(held, nullptr);

    // Asked from another thread: a thread that holds a Windows mutex may take it again.
    const auto askElsewhere = [&] {
        bool granted = false;
        testing_support::TestThread([&] {
            granted = files.waitForTurn(other.native(), 200ms) != nullptr;
        }).join();
        return granted;
    };
    EXPECT_EQ(askElsewhere(), !GetParam().sameFolder);
    held.reset();
    EXPECT_TRUE(askElsewhere());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderTurns,
    ::testing::Values(
        TurnCase{"SameFile", [](const fs::path& f) { return f / "liblist.gam"; }, true},
        TurnCase{"AnotherFileThere", [](const fs::path& f) { return f / "settings.scr"; }, true},
        TurnCase{"ThroughDotDot", [](const fs::path& f) { return f / ".." / "game" / "game.cfg"; }, true},
        TurnCase{"InCapitals", [](const fs::path& f) { return fs::path(inCapitals(f / "game.cfg")); }, true},
        TurnCase{"InTheLongForm", [](const fs::path& f) { return testing_support::anyLengthForm(f / "game.cfg"); }, true},
        TurnCase{"ThroughALink", [](const fs::path& f) { return linkTo(f) / "game.cfg"; }, true},
        TurnCase{"AnotherFolder", [](const fs::path& f) { return f / ".." / "other" / "game.cfg"; }, false}),
    testing_support::caseName);
// clang-format on

TEST(Owned, ReleasesEachResourceOnceWhereverItIsMoved) {
    using testing_support::RecordedTraits;
    RecordedTraits::released.clear();
    {
        Owned<RecordedTraits> first(1);
        Owned<RecordedTraits> second(std::move(first));
        Owned<RecordedTraits> third(2);
        third = std::move(second);  // releases 2 at once
    }
    EXPECT_EQ(RecordedTraits::released, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace swapcfg

// The program's command line and run, and the file set's steps, over a folder in memory.
#include "folder.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "record.h"
#include "swapcfg.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace swapcfg {
namespace {

using testing_support::PrintTo;  // names the cases where gtest prints them

struct ModeCase {
    const char* text;
    Mode expected;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.text));
}

class ModeParsing : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeParsing, ReadsLikeAtoiWithoutOverflow) {
    EXPECT_EQ(parseMode(std::string_view(GetParam().text)), GetParam().expected) << GetParam().text;
    const std::string_view narrow(GetParam().text);
    const std::wstring wide(narrow.begin(), narrow.end());
    EXPECT_EQ(parseMode(std::wstring_view(wide)), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModeParsing,
    ::testing::Values(
        ModeCase{"1", Mode::InstallBotVariants}, ModeCase{" 1", Mode::InstallBotVariants},
        ModeCase{"\t\n1", Mode::InstallBotVariants}, ModeCase{"\v\f\r1", Mode::InstallBotVariants},
        ModeCase{"1x", Mode::InstallBotVariants}, ModeCase{"+1", Mode::InstallBotVariants},
        ModeCase{"001", Mode::InstallBotVariants}, ModeCase{"2", Mode::RestoreBackups},
        ModeCase{"2.5", Mode::RestoreBackups}, ModeCase{"0", Mode::None}, ModeCase{"3", Mode::None},
        ModeCase{"-1", Mode::None}, ModeCase{"-2", Mode::None}, ModeCase{"+-1", Mode::None},
        ModeCase{"x1", Mode::None}, ModeCase{"word", Mode::None}, ModeCase{"", Mode::None},
        ModeCase{"1 1", Mode::InstallBotVariants}, ModeCase{"19", Mode::None},
        // Numbers past int that would wrap to 1 or 2 if truncated.
        ModeCase{"4294967297", Mode::None}, ModeCase{"18446744073709551617", Mode::None},
        ModeCase{"99999999999999999999999999999999", Mode::None}));

TEST(JoinedName, UsesThePrefixVerbatimWithoutSeparatorOrExpansion) {
    const NativeString prefix = std::filesystem::path("D:%s%n").native();
    EXPECT_EQ(joinedName(prefix, "game.cfg"), std::filesystem::path("D:%s%ngame.cfg").native());
}

struct NumberedCase {
    const char* name;
    int kind;  // of game.cfg's numbered names, in the order .tmp, .kept, .older; -1: none
    int number;
};

void PrintTo(const NumberedCase& c, std::ostream* out) {
    *out << c.name;
}

class NumberedName : public ::testing::TestWithParam<NumberedCase> {};

// Only a name as nameOf writes it counts, and no number past the last one a run uses.
TEST_P(NumberedName, IsReadAsItIsWritten) {
    const NumberedCase& c = GetParam();
    FolderState state;
    placeInState(state, joinedName({}, c.name));
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(state.entries[2].numbered[static_cast<std::size_t>(kind)],
                  kind == c.kind ? 1u << c.number : 0u);
    }
    if (c.kind >= 0) {
        EXPECT_EQ(nameOf({}, 2, static_cast<Slot>(3 + c.kind), c.number), joinedName({}, c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberedName,
                         ::testing::Values(NumberedCase{"game.cfg.swapcfg-0.tmp", 0, 0},
                                           NumberedCase{"game.cfg.swapcfg-9.tmp", 0, 9},
                                           NumberedCase{"game.cfg.swapcfg-10.kept", 1, 10},
                                           NumberedCase{"game.cfg.swapcfg-15.older", 2, 15},
                                           NumberedCase{"game.cfg.swapcfg-16.kept", -1, 0},
                                           NumberedCase{"game.cfg.swapcfg-010.kept", -1, 0},
                                           NumberedCase{"game.cfg.swapcfg-9.tmp.bak", -1, 0},
                                           NumberedCase{"game.cfg.swapcfg-.tmp", -1, 0}));

TEST(OldRecordName, HoldsADigitFromZeroToTwoForEachFile) {
    EXPECT_TRUE(legacyRecordPlan(joinedName({}, "liblist.gam.swapcfg-0120.installed")));
    EXPECT_FALSE(legacyRecordPlan(joinedName({}, "liblist.gam.swapcfg-0130.installed")));
}

struct RecordCase {
    const char* name;
    std::string (*edit)(std::string text);  // of the record's text as written
    bool readsAsItsOwn;
};

class RecordText : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordText, ReadsBackOnlyWhatItWrote) {
    // game.cfg backed up, commandmenu.txt's bot variant added.
    RecordLines lines{};
    lines[2] = {EntryChange::BackedUp, Fingerprint{5, 0xff}, Fingerprint{12, 0xabc}};
    lines[3] = {EntryChange::BotAdded, Fingerprint{0, 0x1}, std::nullopt};
    const std::string written = recordText(lines);
    EXPECT_NE(written.find("settings.scr unchanged - -\r\n"
                           "game.cfg backed-up 5:00000000000000ff 12:0000000000000abc\r\n"
                           "commandmenu.txt added 0:0000000000000001 -\r\n"),
              std::string::npos);
    const std::optional<RecordLines> read = readRecordText(GetParam().edit(written));
    ASSERT_EQ(read.has_value(), GetParam().readsAsItsOwn);
    if (read && !GetParam().edit(written).empty()) {
        EXPECT_EQ(recordText(*read), written);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordText,
    ::testing::Values(
        RecordCase{"AsWritten", [](std::string text) { return text; }, true},
        RecordCase{"Empty", [](std::string) { return std::string(); }, true},
        RecordCase{"LineAdded", [](std::string text) { return text + "x\r\n"; }, false},
        RecordCase{"LastLineEndLost", [](std::string text) { return text.substr(0, text.size() - 2); }, false},
        RecordCase{"DigitLost", [](std::string text) { return text.erase(text.find(":0000") + 1, 1); }, false},
        RecordCase{"OtherFormat", [](std::string text) { return text.replace(text.find("format 2"), 8, "format 3"); }, false}),
    testing_support::caseName);
// clang-format on

struct PrefixCase {
    const char* name;
    const char* argument;
    const char* prefix;
};

class WindowsArgument : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(WindowsArgument, GivesAQuotedFolderBackItsClosingBackslash) {
    const auto native = [](const char* text) { return joinedName(NativeString(), text); };
    EXPECT_EQ(prefixFromWindowsArgument(native(GetParam().argument)), native(GetParam().prefix));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsArgument,
    ::testing::Values(
        PrefixCase{"QuotedFolder", "C:\\My Games\\qox\"", "C:\\My Games\\qox\\"},
        PrefixCase{"QuotedFolderAndBlank", "C:\\My Games\\qox\" ", "C:\\My Games\\qox\\"},
        PrefixCase{"QuotedFolderAndTabs", "C:\\qox\"\t \t", "C:\\qox\\"},
        PrefixCase{"QuotedFolderAndAWord", "C:\\qox\" extra", "C:\\qox\" extra"},
        PrefixCase{"WithoutSeparator", "D:\\game\\mod", "D:\\game\\mod"},
        PrefixCase{"QuoteInside", "C:\\a\"b\\", "C:\\a\"b\\"},
        PrefixCase{"Empty", "", ""}),
    testing_support::caseName);
// clang-format on

// A folder in memory whose renames can be made to fail, and whose turn can be refused. It
// can move as a Linux file system without RENAME_NOREPLACE does, by a link and an unlink, and
// it can stop making changes for good, as a killed run does.
class MemoryFolder final : public FileOps {
  public:
    std::map<NativeString, std::string> files;            // "<dir>": a folder
    std::map<NativeString, RenameResult> failingRenames;  // by source name
    bool turnComes = true;
    bool movesByLink = false;
    int changesLeft = -1;  // before it stops; -1: it never does
    int changes = 0;       // made
    int operations = 0;    // renames and opens

    RenameResult renameNoReplace(const NativeString& from, const NativeString& to) override {
        ++operations;
        if (const auto failing = failingRenames.find(from); failing != failingRenames.end()) {
            return failing->second;
        }
        if (files.contains(to)) {
            return RenameResult::TargetTaken;
        }
        // As on a disk, a name with a separator would be in a folder that does not exist.
        if (!files.contains(from) ||
            to.find(static_cast<NativeString::value_type>('/')) != to.npos || !change()) {
            return RenameResult::Failed;
        }
        files[to] = files[from];
        if (movesByLink) {
            secondNames_[to] = from;
            if (!change()) {
                return RenameResult::Failed;
            }
            secondNames_.erase(to);
        }
        files.erase(from);
        return RenameResult::Renamed;
    }
    // Looking changes nothing: not counted.
    std::vector<NativeString> namesStartingWith(const NativeString& start) override {
        std::vector<NativeString> names;
        for (const auto& [file, content] : files) {
            if (file.starts_with(start)) {
                names.push_back(file.substr(start.size()));
            }
        }
        return names;
    }
    std::optional<Fingerprint> fingerprint(const NativeString& name) override {
        ++operations;
        if (!files.contains(name) || files[name] == "<dir>") {
            return std::nullopt;
        }
        return fingerprintOf(files[name]);
    }
    std::optional<std::string> readSmallFile(const NativeString& name, std::size_t limit) override {
        const auto file = files.find(name);
        if (file == files.end() || file->second.size() > limit || file->second == "<dir>") {
            return std::nullopt;
        }
        return file->second;
    }
    bool createFile(const NativeString& name, std::string_view content) override {
        if (files.contains(name) || !change()) {
            return false;
        }
        files[name] = content;
        return true;
    }
    bool removeIfHolds(const NativeString& name, std::string_view content) override {
        return files.contains(name) && files[name] == content && !failingRenames.contains(name) &&
               change() && files.erase(name) == 1;
    }
    bool removeIfSameAs(const NativeString& name, const NativeString& other) override {
        return files.contains(name) && files.contains(other) && files[name] == files[other] &&
               !secondNames_.contains(name) && !secondNames_.contains(other) && change() &&
               files.erase(name) == 1;
    }
    bool dropSecondName(const NativeString& name, const NativeString& other) override {
        if (!movesByLink || changesLeft == 0) {  // a stopped run does nothing more
            return false;
        }
        const auto linked = [&](const NativeString& a, const NativeString& b) {
            const auto found = secondNames_.find(a);
            return found != secondNames_.end() && found->second == b;
        };
        if (!linked(name, other) && !linked(other, name)) {
            return false;
        }
        secondNames_.erase(name);
        secondNames_.erase(other);
        files.erase(name);
        ++changes;
        return true;
    }
    std::optional<NativeString> withFolderSeparator(const NativeString&) override {
        return std::nullopt;  // it holds no folders
    }
    std::unique_ptr<FolderTurn> waitForTurn(const NativeString&,
                                            std::chrono::milliseconds patience) override {
        EXPECT_EQ(patience, kTurnPatience);
        return turnComes ? std::make_unique<FolderTurn>() : nullptr;
    }

    // Gives the file at `other` the second name `name`, as a tool that saves space does.
    void link(const NativeString& name, const NativeString& other) {
        files[name] = files[other];
        secondNames_[name] = other;
    }

  private:
    // False once the folder has stopped.
    bool change() {
        if (changesLeft == 0) {
            return false;
        }
        changesLeft -= changesLeft > 0 ? 1 : 0;
        ++changes;
        return true;
    }

    std::map<NativeString, NativeString> secondNames_;  // a link's new name: its source
};

NativeString name(std::string_view text) {
    return joinedName(NativeString(), text);
}

std::vector<NativeString> arguments(std::string_view mode) {
    return {name("swapcfg"), name(mode), NativeString()};
}

TEST(Run, DoesNothingWhenItsTurnNeverComes) {
    MemoryFolder folder;
    folder.files = {{name("liblist.gam"), "live"}, {name("liblist.bak"), "backup"}};
    folder.turnComes = false;
    for (const char* mode : {"1", "2"}) {
        EXPECT_EQ(run(folder, arguments(mode)), 0);
    }
    EXPECT_EQ(folder.operations, 0);
}

using Folder = std::map<NativeString, std::string>;

// Each entry's live file (bit 0), backup (bit 1) and bot variant (bit 2): those of the
// descriptor's entry, and those of each of the other three.
Folder layoutOf(unsigned descriptorFiles, unsigned otherFiles) {
    Folder folder;
    for (std::size_t i = 0; i < kFileSet.size(); ++i) {
        const unsigned present = i == 0 ? descriptorFiles : otherFiles;
        const std::array<std::string_view, 3> names = {kFileSet[i].live, kFileSet[i].backup,
                                                       kFileSet[i].botVariant};
        for (unsigned role = 0; role < names.size(); ++role) {
            if ((present & (1u << role)) != 0) {
                folder[name(names[role])] = "original " + std::string(names[role]);
            }
        }
    }
    return folder;
}

bool isRecord(const NativeString& file) {
    return file.ends_with(name(".installed")) || file == name("liblist.gam.swapcfg-record.txt");
}

// What people and tools do to the folder between two commands: remove the record (r), write
// into it (b), remove every empty file (e, a tidy-up), write every live file (w, the game), put
// a new bot variant in place (v), unpack an update of live files and bot variants (u), copy the
// bot variants the folder began with in where they are missing (p, a start script), save the
// folder (s) and restore that saving without replacing a file (k), copy liblist.* from another
// folder whose bots are in (c), or give each bot variant that matches its backup the backup's
// file (h, a tool that saves space).
void act(MemoryFolder& folder, char action, const Folder& start, Folder& saved) {
    std::erase_if(folder.files, [&](const auto& f) {
        return (action == 'r' && isRecord(f.first)) || (action == 'e' && f.second.empty());
    });
    for (auto& [file, content] : folder.files) {
        content = action == 'b' && isRecord(file) ? "x" : content;
    }
    saved = action == 's' ? folder.files : saved;
    for (const auto& [file, content] : saved) {
        if (action == 'k') {
            folder.files.try_emplace(file, content);
        }
    }
    if (action == 'c') {
        MemoryFolder other;
        for (const auto& [file, content] : layoutOf(0b101, 0b100)) {
            other.files[file] = "other " + content;
        }
        run(other, arguments("1"));
        for (const auto& [file, content] : other.files) {
            if (file.starts_with(name("liblist."))) {
                folder.files[file] = content;
            }
        }
    }
    for (const FileSetEntry& entry : kFileSet) {
        const NativeString live = name(entry.live);
        const NativeString botVariant = name(entry.botVariant);
        if (action == 'w' || action == 'u') {
            folder.files[live] = (action == 'w' ? "written " : "update ") + std::string(entry.live);
        }
        if (action == 'v' || action == 'u') {
            folder.files[botVariant] = "new " + std::string(entry.botVariant);
        }
        if (action == 'p' && start.contains(botVariant)) {
            folder.files.try_emplace(botVariant, start.at(botVariant));
        }
        if (action == 'h' && folder.files.contains(name(entry.backup)) &&
            folder.files.contains(botVariant)) {
            folder.link(botVariant, name(entry.backup));
        }
    }
}

// The contents a folder holds, records aside.
std::set<std::string> contentsOf(const Folder& folder) {
    std::set<std::string> contents;
    for (const auto& [file, content] : folder) {
        if (!isRecord(file)) {
            contents.insert(content);
        }
    }
    return contents;
}

struct Outcome {
    Folder folder;
    std::vector<int> changes;    // each step's
    std::set<std::string> lost;  // contents a command left nowhere
};

// Runs the steps in turn: a mode, or an action on the folder (act). The step numbered
// `stopped` is ended before its change `stopBefore` (from 1), and then run once more.
Outcome runCommands(const Folder& start, const std::vector<const char*>& steps, bool byLink,
                    std::size_t stopped = SIZE_MAX, int stopBefore = 0) {
    MemoryFolder folder;
    folder.files = start;
    folder.movesByLink = byLink;
    Outcome outcome;
    Folder saved;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        folder.changes = 0;
        if (std::isalpha(static_cast<unsigned char>(*steps[i])) != 0) {
            act(folder, *steps[i], start, saved);
            outcome.changes.push_back(0);
            continue;
        }
        const std::set<std::string> before = contentsOf(folder.files);
        if (i == stopped) {
            folder.changesLeft = stopBefore - 1;
            run(folder, arguments(steps[i]));
            folder.changesLeft = -1;
            folder.changes = 0;
        }
        run(folder, arguments(steps[i]));
        outcome.changes.push_back(folder.changes);
        std::ranges::set_difference(before, contentsOf(folder.files),
                                    std::inserter(outcome.lost, outcome.lost.end()));
    }
    outcome.folder = folder.files;
    return outcome;
}

// The folder with the game's own files in place, found without the code under test: each
// entry with a backup and no bot variant has its backup back, and the live file it had goes
// to the bot variant's name.
Folder normalOf(Folder folder) {
    for (const FileSetEntry& entry : kFileSet) {
        const NativeString live = name(entry.live);
        const NativeString backup = name(entry.backup);
        const NativeString botVariant = name(entry.botVariant);
        if (!folder.contains(backup) || folder.contains(botVariant)) {
            continue;
        }
        if (folder.contains(live)) {
            folder[botVariant] = folder[live];
        }
        folder[live] = folder[backup];
        folder.erase(backup);
    }
    return folder;
}

struct MovesCase {
    const char* name;
    bool byLink;  // a link and an unlink, which a stop can come between
};

class EveryLayout : public ::testing::TestWithParam<MovesCase> {};

// For every layout of the descriptor's entry and of the others, and whatever is done to the
// folder between commands: the steps end with the game's own files in place (the update's,
// where one came), no command leaves a content nowhere, a command run twice changes nothing the
// second time, and a command stopped before any of its changes, run again, ends as the
// uninterrupted one.
TEST_P(EveryLayout, GivesTheFolderBackAndMendsEveryStop) {
    struct Sequence {
        std::vector<const char*> steps;
        // Where the record is lost or no longer swapcfg's, or the folder gained files in the bot
        // session, only the live files are known: the game's own, or the ones written since.
        bool onlyLiveFilesKnown = false;
    };
    // clang-format off
    const std::vector<Sequence> sequences = {
        {{"1", "2"}}, {{"1", "1", "2"}}, {{"2"}}, {{"1", "2", "2"}}, {{"h", "1", "2"}},
        {{"1", "b", "2", "1", "2"}, true}, {{"1", "b", "2", "w", "1", "2"}, true}, {{"1", "r", "2"}, true},
        {{"1", "r", "1", "2"}, true}, {{"1", "w", "2"}, true}, {{"1", "v", "2"}, true}, {{"1", "e", "2"}},
        {{"1", "u", "2"}, true}, {{"1", "u", "r", "2"}, true}, {{"1", "p", "2", "1", "p", "2"}},
        {{"1", "s", "2", "k", "1", "2"}, true}, {{"c", "1", "2"}, true}};
    // clang-format on
    for (unsigned descriptorFiles = 0; descriptorFiles < 8; ++descriptorFiles) {
        for (unsigned otherFiles = 0; otherFiles < 8; ++otherFiles) {
            for (const Sequence& sequence : sequences) {
                const auto& steps = sequence.steps;
                std::string named;
                for (const char* step : steps) {
                    named += step;
                }
                SCOPED_TRACE(::testing::Message()
                             << "descriptor files " << descriptorFiles << ", other files "
                             << otherFiles << ", steps " << named);
                MemoryFolder expected;
                expected.files = layoutOf(descriptorFiles, otherFiles);
                Folder unused;
                if (std::string_view(steps.front()) == "h") {
                    act(expected, 'h', {}, unused);  // a tool's link comes before everything
                }
                const Folder start = expected.files;
                expected.files = normalOf(start);
                if (steps.size() > 3 && std::string_view(steps[steps.size() - 3]) == "w") {
                    act(expected, 'w', {}, unused);  // the game wrote before the last session
                }
                if (std::ranges::find(steps, std::string_view("u")) != steps.end()) {
                    act(expected, 'u', {}, unused);  // the update's live files are the latest
                }
                if (std::string_view(steps.front()) == "c") {
                    expected.files.erase(name("liblist.gam"));  // whichever the owner meant
                }
                const Outcome whole = runCommands(start, steps, GetParam().byLink);
                Folder end = whole.folder;
                std::erase_if(end, [](const auto& file) { return file.second == "x"; });
                if (!sequence.onlyLiveFilesKnown) {
                    EXPECT_EQ(end, expected.files);
                }
                for (const FileSetEntry& entry : kFileSet) {
                    const auto live = expected.files.find(name(entry.live));
                    if (live != expected.files.end() && !end[live->first].starts_with("written")) {
                        EXPECT_EQ(end[live->first], live->second);
                    }
                }
                EXPECT_EQ(whole.lost, std::set<std::string>());
                for (std::size_t step = 0; step < steps.size(); ++step) {
                    if (step > 0 && std::string_view(steps[step]) == steps[step - 1]) {
                        EXPECT_EQ(whole.changes[step], 0) << "step " << step << " changes more";
                    }
                    for (int stop = 1; stop <= whole.changes[step]; ++stop) {
                        EXPECT_EQ(runCommands(start, steps, GetParam().byLink, step, stop).folder,
                                  whole.folder)
                            << "step " << step << " stopped before change " << stop;
                    }
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, EveryLayout,
                         ::testing::Values(MovesCase{"InOneStep", false},
                                           MovesCase{"ByLinkAndUnlink", true}),
                         testing_support::caseName);

// The first line of a record stands for all of it, which the record's own tests look into.
Folder withRecordsShort(Folder folder) {
    for (auto& [file, content] : folder) {
        content = content.substr(
            0, content.starts_with("swapcfg record") ? content.find('.') : content.npos);
    }
    return folder;
}

struct StepCase {
    const char* name;
    Mode mode;
    std::map<std::string, std::string> before;
    std::map<std::string, RenameResult> failingRenames;  // by source name
    std::map<std::string, std::string> after;
};

class WhenAStepFails : public ::testing::TestWithParam<StepCase> {};

// Nothing is deleted, whatever fails, and the game keeps its descriptor through an install.
TEST_P(WhenAStepFails, KeepsEveryContent) {
    MemoryFolder folder;
    for (const auto& [file, content] : GetParam().before) {
        folder.files[name(file)] = content;
    }
    for (const auto& [file, result] : GetParam().failingRenames) {
        folder.failingRenames[name(file)] = result;
    }
    if (GetParam().mode == Mode::InstallBotVariants) {
        installBotVariants(folder, readFolder(folder, NativeString()));
    } else {
        restoreBackups(folder, readFolder(folder, NativeString()));
    }
    std::map<NativeString, std::string> expected;
    for (const auto& [file, content] : GetParam().after) {
        expected[name(file)] = content;
    }
    EXPECT_EQ(withRecordsShort(folder.files), expected);
}

constexpr Mode kInstall = Mode::InstallBotVariants;
constexpr Mode kRestore = Mode::RestoreBackups;
const std::map<std::string, std::string> kInstalledEntry = {{"game.cfg", "bot"},
                                                            {"game.bak", "original"}};
const std::string kAside = "game.cfg.swapcfg-0.tmp";
const std::string kDescriptorAside = "liblist.gam.swapcfg-0.tmp";
const std::string kRecord = "liblist.gam.swapcfg-record.txt";

// The record of an install that made `change` to the entry, with what it put in place and
// what it backed up.
std::string recordWith(std::size_t entry, EntryChange change, std::string_view placed,
                       std::string_view backedUp = {}) {
    RecordLines lines{};
    lines[entry] = {change, fingerprintOf(placed), fingerprintOf(backedUp)};
    return recordText(lines);
}
const std::string kGameCfgBackedUp = recordWith(2, EntryChange::BackedUp, "bot", "original");
const std::string kRecordShort = "swapcfg record, format 2";
const std::string kRecord0010 = "liblist.gam.swapcfg-0010.installed";
const std::string kRecord0020 = "liblist.gam.swapcfg-0020.installed";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, WhenAStepFails,
    ::testing::Values(
        StepCase{"NoneFails", kRestore, kInstalledEntry, {}, {{"game.cfg", "original"}, {"game.bot", "bot"}}},
        StepCase{"BotVariantNameTaken", kRestore, {{"game.cfg", "bot"}, {"game.bak", "original"}, {"game.bot", "other"}, {kRecord0010, ""}}, {},
                 {{"game.cfg", "original"}, {"game.bot", "other"}, {"game.cfg.swapcfg-0.kept", "bot"}}},
        StepCase{"KeptNameTaken", kRestore, {{"game.cfg", "bot"}, {"game.bak", "original"}, {"game.bot", "other"}, {"game.cfg.swapcfg-0.kept", "older"}, {kRecord0010, ""}}, {},
                 {{"game.cfg", "original"}, {"game.bot", "other"}, {"game.cfg.swapcfg-0.kept", "older"}, {"game.cfg.swapcfg-1.kept", "bot"}}},
        StepCase{"AsideNameLeftByAKilledRun", kRestore, {{"game.cfg", "bot"}, {"game.bak", "original"}, {kAside, "stale"}}, {},
                 {{"game.cfg", "original"}, {"game.bot", "bot"}, {kAside, "stale"}}},
        StepCase{"LiveFileWillNotMove", kRestore, kInstalledEntry, {{"game.cfg", RenameResult::Failed}}, kInstalledEntry},
        StepCase{"BackupWillNotMove", kRestore, kInstalledEntry, {{"game.bak", RenameResult::Failed}}, kInstalledEntry},
        StepCase{"SetAsideFileWillNotMoveOn", kRestore, kInstalledEntry, {{kAside, RenameResult::Failed}},
                 {{"game.cfg", "original"}, {kAside, "bot"}}},
        StepCase{"DescriptorBotVariantWillNotMove", kInstall, {{"liblist.gam", "original"}, {"liblist.bot", "bot"}},
                 {{"liblist.bot", RenameResult::Failed}}, {{"liblist.gam", "original"}, {"liblist.bot", "bot"}, {kRecord, kRecordShort}}},
        StepCase{"DescriptorBackupNameTaken", kInstall, {{"liblist.gam", "original"}, {"liblist.bak", "older"}, {"liblist.bot", "bot"}}, {},
                 {{"liblist.gam", "original"}, {"liblist.bak", "older"}, {"liblist.bot", "bot"}}},
        StepCase{"DescriptorWillNotMove", kInstall, {{"liblist.gam", "original"}, {"liblist.bot", "bot"}},
                 {{"liblist.gam", RenameResult::Failed}}, {{"liblist.gam", "original"}, {"liblist.bot", "bot"}, {kRecord, kRecordShort}}},
        StepCase{"WaitingBotVariantWillNotMoveIn", kInstall, {{"liblist.gam", "original"}, {"liblist.bot", "bot"}},
                 {{kDescriptorAside, RenameResult::Failed}}, {{"liblist.gam", "original"}, {kDescriptorAside, "bot"}, {kRecord, kRecordShort}}},
        StepCase{"RecordStaysWhileABackupWillNotMove", kRestore, {{"game.cfg", "bot"}, {"game.bak", "original"}, {"liblist.gam.swapcfg-0010.installed", ""}},
                 {{"game.bak", RenameResult::Failed}}, {{"game.cfg", "bot"}, {"game.bak", "original"}, {"liblist.gam.swapcfg-0010.installed", ""}}},
        StepCase{"RecordStaysWhileAnAddedBotVariantWillNotMove", kRestore, {{"game.cfg", "bot"}, {"liblist.gam.swapcfg-0020.installed", ""}},
                 {{"game.cfg", RenameResult::Failed}}, {{"game.cfg", "bot"}, {"liblist.gam.swapcfg-0020.installed", ""}}},
        StepCase{"AddedBotVariantWhoseNameIsTaken", kRestore,
                 {{"liblist.gam", "bot list"}, {"liblist.bak", "list"}, {"game.cfg", "bot"}, {"game.bot", "newer"}, {"liblist.gam.swapcfg-1020.installed", ""}}, {},
                 {{"liblist.gam", "list"}, {"liblist.bot", "bot list"}, {"game.bot", "newer"}, {"game.cfg.swapcfg-0.kept", "bot"}}},
        // Written into by an editor: no longer a record of 1.00's form, and left alone.
        StepCase{"OldRecordThatHoldsSomething", kInstall,
                 {{"game.cfg", "written"}, {"game.bot", "bot"}, {"settings.scr", "s"}, {"settings.bak", "kept"}, {"settings.bot", "b"}, {kRecord0020, "x"}}, {},
                 {{"game.bak", "written"}, {"game.cfg", "bot"}, {"settings.scr", "s"}, {"settings.bak", "kept"}, {"settings.bot", "b"}, {kRecord0020, "x"}, {kRecord, kRecordShort}}},
        // A file under the record's name that is no record: never followed, never removed.
        StepCase{"RecordNameTakenByAnotherFile", kInstall, {{"game.cfg", "original"}, {"game.bot", "bot"}, {kRecord, "x"}}, {},
                 {{"game.bak", "original"}, {"game.cfg", "bot"}, {kRecord, "x"}}},
        // Judged by content: another folder's record; an update that came in the session; a
        // copy of the bot variant that stays; a saving from the session put back after it.
        StepCase{"RecordOfAnotherFolder", kRestore, {{"settings.scr", "mine"}, {"game.cfg", "bot"}, {"game.bak", "original"}, {kRecord, recordWith(1, EntryChange::BotAdded, "theirs")}}, {},
                 {{"settings.scr", "mine"}, {"game.cfg", "original"}, {"game.bot", "bot"}}},
        StepCase{"BackedUpInAnotherFolder", kRestore, {{"game.cfg", "bot"}, {"game.bak", "original"}, {"game.bot", "other"}, {kRecord, recordWith(2, EntryChange::BackedUp, "x", "y")}}, {},
                 {{"game.cfg", "bot"}, {"game.bak", "original"}, {"game.bot", "other"}}},
        StepCase{"OldRecordOfNothing", kRestore, {{kRecord0020, ""}}, {}, {}},
        StepCase{"UpdateInTheSession", kRestore, {{"game.cfg", "new"}, {"game.bot", "new bot"}, {"game.bak", "original"}, {kRecord, kGameCfgBackedUp}}, {},
                 {{"game.cfg", "new"}, {"game.bot", "new bot"}, {"game.cfg.swapcfg-0.older", "original"}}},
        StepCase{"CopyOfTheBotVariant", kRestore, {{"game.cfg", "bot"}, {"game.bot", "bot"}, {"game.bak", "original"}, {kRecord, kGameCfgBackedUp}}, {},
                 {{"game.cfg", "original"}, {"game.bot", "bot"}}},
        StepCase{"SavingPutBack", kInstall, {{"game.cfg", "original"}, {"game.bot", "bot"}, {"game.bak", "original"}, {kRecord, kGameCfgBackedUp}}, {},
                 {{"game.cfg", "original"}, {"game.bot", "bot"}, {"game.bak", "original"}}},
        StepCase{"BotVariantIsAFolder", kInstall, {{"liblist.gam", "original"}, {"liblist.bot", "<dir>"}}, {},
                 {{"liblist.gam", "original"}, {"liblist.bot", "<dir>"}}}),
    testing_support::caseName);
// clang-format on

}  // namespace
}  // namespace swapcfg

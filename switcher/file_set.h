// The switcher's whole job: a fixed set of configuration files, each with a bot variant and
// a backup, swapped by renaming. Planned here as plain code over what the folder holds; the
// plans are carried out over FileOps in folder.h.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_ops.h"

namespace swapcfg {

struct FileSetEntry {
    std::string_view live;
    std::string_view backup;
    std::string_view botVariant;
    // Without it the game does not load the modification: an install never leaves it missing.
    bool gameNeedsIt = false;
};

// Processed in this order.
inline constexpr std::array<FileSetEntry, 4> kFileSet = {{
    {"liblist.gam", "liblist.bak", "liblist.bot", true},
    {"settings.scr", "settings.bak", "settings.bot"},
    {"game.cfg", "game.bak", "game.bot"},
    {"commandmenu.txt", "commandmenu.bak", "commandmenu.bot"},
}};

// The prefix followed directly by the file name: no separator is added.
NativeString joinedName(const NativeString& prefix, std::string_view fileName);

// What a name holds, as the folder was read: nothing, something that is no file to move (a
// folder, a device), or a file with its content's fingerprint.
struct FileLook {
    bool exists = false;
    std::optional<Fingerprint> content;
};

// The names of an entry, and the numbered names a run may leave beside its files,
// "<live>.swapcfg-<number><extension>": a file set aside part way through a move (".tmp"), a
// file kept where its own name was taken (".kept"), a backup an update made older (".older").
enum class Slot : unsigned char { Live, Backup, BotVariant, Aside, Kept, Older };
inline constexpr std::array<std::string_view, 3> kNumberedExtensions = {".tmp", ".kept", ".older"};
inline constexpr int kNumberedNames = 16;  // of each kind, numbered from 0
NativeString nameOf(const NativeString& prefix, std::size_t entry, Slot slot, int number = 0);

struct EntryState {
    FileLook live;
    FileLook backup;
    FileLook botVariant;
    std::array<unsigned, kNumberedExtensions.size()> numbered{};  // one bit per name there
};

// What an install did to an entry.
enum class EntryChange : char {
    None,      // left alone: a backup it did not make was there, or nothing to move
    BackedUp,  // the live file became the backup; the bot variant, if any, took its name
    BotAdded,  // there was no live file: the bot variant took the live name
};

// One entry of the record: its change, the content the install put in the live name, and the
// content it moved to the backup's name.
struct RecordLine {
    EntryChange change = EntryChange::None;
    std::optional<Fingerprint> placed;
    std::optional<Fingerprint> backedUp;
};
using RecordLines = std::array<RecordLine, kFileSet.size()>;

// The install's record, a text file beside liblist.gam (record.h has its form). A record of
// the form swapcfg 1.00 wrote, an empty file with one digit per entry in its name, has no
// fingerprints: it is judged by names, as then.
struct Record {
    Record(NativeString recordName, std::string recordText, const RecordLines& recordLines)
        : name(std::move(recordName)), text(std::move(recordText)), lines(recordLines) {}

    NativeString name;
    std::string text;  // as read: it is removed only while it holds just that
    RecordLines lines{};
    bool fingerprinted = true;
};

// The folder as one read of it found it.
struct FolderState {
    NativeString prefix;
    std::array<EntryState, kFileSet.size()> entries{};
    std::optional<Record> record;
    bool recordNameTaken = false;  // by a file that does not read as swapcfg's record
};

// The name of the install's record.
inline constexpr std::string_view kRecordName = "liblist.gam.swapcfg-record.txt";

// Marks a name of the set, given without the prefix, as there in the folder state. Where its
// content counts (a live file, a backup, a bot variant), gives its look, for the content to be
// filled in.
FileLook* placeInState(FolderState& state, const NativeString& nameAfterPrefix);

// Whether the name, without the prefix, is the record's.
bool namesTheRecord(const NativeString& nameAfterPrefix);

// Where `nameAfterPrefix` could be a record of 1.00's form, the plan in its name.
std::optional<RecordLines> legacyRecordPlan(const NativeString& nameAfterPrefix);

// A name of an entry, or for a numbered kind each of the numbers in `numbers` (one bit each)
// in turn.
inline constexpr unsigned kEveryNumber = (1u << kNumberedNames) - 1;
struct Place {
    Slot slot = Slot::Live;
    unsigned numbers = 1;
    bool dropIfSame = false;  // not a name to take: the file goes where it repeats what is there
};

// How a step moves its file. Each tries its places in turn: it stops where the file is renamed
// to one or dropped as the same as one; it goes on while a name is taken, and gives up on any
// other failure.
enum class Way : char {
    Rename,          // to `to`
    Settle,          // a set-aside file: to the live name, else the bot variant's, else unless
                     // it repeats one of those or a kept name in `to.numbers`, a kept name
    SettleAway,      // the same without the live name, which is to stay empty
    MakeOlder,       // a backup an update replaced: unless it repeats the live file, an older name
    DropSecondName,  // `from` goes where it is a second name of `to`'s file
};

struct Step {
    std::size_t entry = 0;
    Place from;
    bool fromAside = false;  // moves the file its entry's step before set aside instead
    Way way = Way::Rename;
    Place to;
    bool needed = false;  // where it does not happen, the rest of its entry stops
};
// A plan removes a stale record first, then writes the new one (where that fails, nothing
// else happens), then takes its steps in turn.
struct Plan {
    NativeString prefix;
    const Record* staleRecord = nullptr;
    std::string newRecord;
    std::vector<Step> steps;
};

// Whether the record is swapcfg's and the folder shows its install in at least one entry and
// contradicts it in none: a record that fits nothing in the folder (another folder's, an old
// one) or one a saving of the folder brought back beside the restored files is not followed.
bool recordIsTrusted(const FolderState& state);

// Settles what a run that was killed part way left. Where a move by a link and an unlink
// was stopped between the two (Linux file systems without RENAME_NOREPLACE), one file of the
// entry has two names that one move joins: the later name in the order live, backup, bot
// variant, temporary names, kept and older names is dropped, which leaves the folder as it was
// right before that move or right after it. Then a file set aside under a temporary name goes
// to the live name where that is free, else to the bot variant's, else (unless it repeats a file
// that stays) to a kept name. For an install killed between its renames that finishes the
// entry; for a restore it undoes the step, and the restore that follows in the same run does it
// again. Either way the same command run again ends as one uninterrupted run would have; until
// then, a killed run may have left the game without liblist.gam.
Plan planMending(const FolderState& state);

// Mode 1. Without a trusted record: plans each entry from the folder, writes the record with
// each changed entry's fingerprints (where the plan changes anything), then carries the plan
// out; a stale record of its own goes first. An entry with a backup and no bot variant is taken
// as installed already; a backup beside its bot variant is a copy its owner keeps, and the
// entry is left alone. With a trusted record: finishes the entries it fits where a stopped run
// left them, and changes nothing where they are done. For each entry:
// - BackedUp: the live file becomes the backup, and the bot variant the live file. For an
//   entry the game needs, the bot variant first moves beside the live file under a temporary
//   name, and only then does the live file move: without a bot variant that moves, the live
//   file stays. The other entries' live files become backups even without one.
// - BotAdded: the bot variant becomes the live file.
Plan planInstall(const FolderState& state);

// Mode 2. With a trusted record, undoes what it says for each entry whose files it fits; other
// entries, and all without one, are judged by names: one with a backup and no bot variant is
// restored. A backed-up entry's live file is set aside, its backup takes the live name, and the
// set-aside file goes to the bot variant's name, or, where that is taken, a kept name, unless it
// repeats a file that stays. An added bot variant goes back to its name the same way. Where the
// live file is no longer what the install put there and a new bot variant came too, an update
// replaced the set: its live file stays, and the backup goes to an older name. Nothing is
// deleted but a copy of a file that stays and a stale record.
Plan planRestore(const FolderState& state);

// The record, where it is swapcfg's own and the folder no longer shows its install.
Plan planDroppingStaleRecord(const FolderState& state);

}  // namespace swapcfg

#include "file_set.h"

#include <algorithm>

#include "record.h"

namespace swapcfg {

NativeString joinedName(const NativeString& prefix, std::string_view fileName) {
    NativeString name = prefix;
    for (const char c : fileName) {
        name += static_cast<NativeString::value_type>(c);
    }
    return name;
}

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
    if (number >= 10) {
        name += static_cast<NativeString::value_type>('0' + number / 10);
    }
    name += static_cast<NativeString::value_type>('0' + number % 10);
    return joinedName(name, kNumberedExtensions[static_cast<std::size_t>(slot) - 3]);
}

namespace {

// Which of the slot's names are there, one bit per number (a name without one: bit 0).
unsigned namesThere(const EntryState& entry, Slot slot) {
    switch (slot) {
        case Slot::Live:
            return entry.live.exists ? 1u : 0u;
        case Slot::Backup:
            return entry.backup.exists ? 1u : 0u;
        case Slot::BotVariant:
            return entry.botVariant.exists ? 1u : 0u;
        default:
            return entry.numbered[static_cast<std::size_t>(slot) - 3];
    }
}

// Adds a step that moves the entry's file at `from`.
void moveFile(Plan& plan, std::size_t entry, Place from, Place to, Way way = Way::Rename,
              bool needed = false) {
    plan.steps.push_back({entry, from, false, way, to, needed});
}

// Sends the file at `from`, or the one a step before set aside, on.
void settle(Plan& plan, std::size_t entry, Place from, bool fromAside, const EntryState& state,
            Way way = Way::Settle) {
    moveFile(plan, entry, from, {Slot::Kept, namesThere(state, Slot::Kept)}, way);
    plan.steps.back().fromAside = fromAside;
}

void setAside(Plan& plan, std::size_t entry, Slot from, bool needed = false) {
    moveFile(plan, entry, {from}, {Slot::Aside, kEveryNumber}, Way::Rename, needed);
}

// A backup and no bot variant: as an install leaves an entry.
bool looksInstalled(const EntryState& entry) {
    return entry.backup.exists && !entry.botVariant.exists;
}

// Whether the folder shows the line's install in the entry, judged by content: its backup is
// still the file it backed up, and its bot variant is not back at its name while something
// else is live (as after a restore). A record without fingerprints is judged by names.
bool showsInstall(const RecordLine& line, const EntryState& entry, bool fingerprinted) {
    if (line.change == EntryChange::BotAdded) {
        return entry.live.exists &&
               ((fingerprinted && entry.live.content == line.placed) || !entry.botVariant.exists);
    }
    if (line.change == EntryChange::None || !fingerprinted) {
        return line.change != EntryChange::None && entry.backup.exists;
    }
    const bool botVariantBack = line.placed && entry.botVariant.content == line.placed &&
                                entry.live.exists && entry.live.content != line.placed;
    return line.backedUp && entry.backup.content == line.backedUp && !botVariantBack &&
           (line.placed || !entry.live.exists);
}

// Whether the line speaks of the files in the entry at all: they show its install, hold the
// backup it made, or are as it found them (an install stopped before the entry).
bool fits(const RecordLine& line, const EntryState& entry, bool fingerprinted) {
    const bool backupFits = line.change == EntryChange::BackedUp && line.backedUp &&
                            entry.backup.content == line.backedUp;
    const bool notBegun = line.change == EntryChange::BackedUp
                              ? !entry.backup.exists && entry.live.content == line.backedUp
                              : !entry.live.exists && entry.botVariant.content == line.placed;
    return !fingerprinted || backupFits || notBegun || showsInstall(line, entry, fingerprinted);
}

// The record's line for the entry, where a trusted record has one that fits it.
const RecordLine* lineFor(const FolderState& state, bool trusted, std::size_t entry) {
    if (!trusted) {
        return nullptr;
    }
    const RecordLine& line = state.record->lines[entry];
    return fits(line, state.entries[entry], state.record->fingerprinted) ? &line : nullptr;
}

// What an install without a record does to the entry as it finds it.
EntryChange plannedChange(const FileSetEntry& entry, const EntryState& state) {
    if (looksInstalled(state)) {
        return EntryChange::BackedUp;  // done already: a restore puts the backup back
    }
    const bool hasBotVariant = state.botVariant.content.has_value();
    if (!state.live.exists) {
        return hasBotVariant ? EntryChange::BotAdded : EntryChange::None;
    }
    // A backup beside its bot variant is a copy the owner keeps: it stays, and so does the
    // live file.
    if (state.backup.exists || (entry.gameNeedsIt && !hasBotVariant)) {
        return EntryChange::None;
    }
    return EntryChange::BackedUp;
}

// The entry's change, from wherever an earlier, stopped run of it left off; where it is
// done, nothing is left to do. The bot variant moves beside the descriptor first, so that the
// descriptor moves only once something waits to take its place.
void installEntry(Plan& plan, std::size_t i, EntryChange change, const EntryState& entry) {
    const bool backsUp =
        change == EntryChange::BackedUp && entry.live.exists && !entry.backup.exists;
    if (backsUp && kFileSet[i].gameNeedsIt) {
        if (entry.botVariant.content) {
            setAside(plan, i, Slot::BotVariant, true);
            moveFile(plan, i, {Slot::Live}, {Slot::Backup});
            settle(plan, i, {}, true, entry);
            moveFile(plan, i, {Slot::Backup}, {Slot::Live});  // where the live file stayed
        }
        return;
    }
    if (backsUp) {
        moveFile(plan, i, {Slot::Live}, {Slot::Backup});
    }
    if (change != EntryChange::None && entry.botVariant.content &&
        (backsUp || !entry.live.exists)) {
        moveFile(plan, i, {Slot::BotVariant}, {Slot::Live});
    }
}

// The live file is no longer what the install put there, and a new bot variant came too.
bool updatedDuringSession(const EntryState& entry, const std::optional<Fingerprint>& placed) {
    return entry.live.exists && entry.live.content != placed && entry.botVariant.exists &&
           entry.botVariant.content != placed && entry.botVariant.content != entry.live.content;
}

void restoreEntry(Plan& plan, std::size_t i, const RecordLine* line, const EntryState& entry,
                  bool fingerprinted) {
    const EntryChange change =
        line ? line->change : (looksInstalled(entry) ? EntryChange::BackedUp : EntryChange::None);
    const bool updated = line && fingerprinted && updatedDuringSession(entry, line->placed);
    if (change == EntryChange::BackedUp && entry.backup.content) {
        if (updated) {
            moveFile(plan, i, {Slot::Backup}, {}, Way::MakeOlder);
            return;
        }
        // The live file makes way under a temporary name, so that nothing has gone before
        // the backup has moved in.
        if (entry.live.exists) {
            setAside(plan, i, Slot::Live);
        }
        moveFile(plan, i, {Slot::Backup}, {Slot::Live});
        if (entry.live.exists) {
            settle(plan, i, {}, true, entry);
        }
    } else if (change == EntryChange::BotAdded && entry.live.exists && !updated) {
        // The live name stays empty, as it was before the install.
        setAside(plan, i, Slot::Live);
        settle(plan, i, {}, true, entry, Way::SettleAway);
    }
}

}  // namespace

namespace {

// Whether the name, in the platform's characters, spells `text` from `at` on.
bool spellsAt(const NativeString& name, std::size_t at, std::string_view text) {
    return name.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), name.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, auto n) { return n == static_cast<NativeString::value_type>(c); });
}

bool spells(const NativeString& name, std::string_view text) {
    return name.size() == text.size() && spellsAt(name, 0, text);
}

}  // namespace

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
        for (; at < nameAfterPrefix.size() && nameAfterPrefix[at] >= '0' &&
               nameAfterPrefix[at] <= '9' && number < kNumberedNames;
             ++at) {
            number = number * 10 + (nameAfterPrefix[at] - '0');
        }
        for (std::size_t kind = 0; kind < kNumberedExtensions.size(); ++kind) {
            const std::size_t digits = number >= 10 ? 2 : 1;
            if (number < kNumberedNames && at == names.live.size() + 9 + digits &&
                nameAfterPrefix.size() == at + kNumberedExtensions[kind].size() &&
                spellsAt(nameAfterPrefix, at, kNumberedExtensions[kind]) &&
                (number == 0 || nameAfterPrefix[names.live.size() + 9] != '0')) {
                entry.numbered[kind] |= 1u << number;
            }
        }
    }
    return nullptr;
}

bool namesTheRecord(const NativeString& nameAfterPrefix) {
    return spells(nameAfterPrefix, kRecordName);
}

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

bool recordIsTrusted(const FolderState& state) {
    if (!state.record) {
        return false;
    }
    for (std::size_t i = 0; i < kFileSet.size(); ++i) {
        if (showsInstall(state.record->lines[i], state.entries[i], state.record->fingerprinted)) {
            return true;
        }
    }
    return false;
}

// Only the pairs of names that one of this program's moves joins are looked at: two names
// that another tool gave one file (a link that saves space) stay. A set-aside file then tries
// the kept names in turn, so that one a dropped second name freed is taken again.
Plan planMending(const FolderState& state) {
    constexpr std::array<std::pair<Slot, Slot>, 6> kJoinedByAMove = {{
        {Slot::Live, Slot::Backup},
        {Slot::Live, Slot::BotVariant},
        {Slot::Backup, Slot::Older},
        {Slot::Live, Slot::Aside},
        {Slot::BotVariant, Slot::Aside},
        {Slot::Aside, Slot::Kept},
    }};
    Plan plan;
    plan.prefix = state.prefix;
    for (std::size_t i = 0; i < kFileSet.size(); ++i) {
        const EntryState& entry = state.entries[i];
        for (const auto& [earlier, later] : kJoinedByAMove) {
            const unsigned earlierThere = namesThere(entry, earlier);
            const unsigned laterThere = namesThere(entry, later);
            for (int e = 0; e < kNumberedNames; ++e) {
                for (int l = 0; l < kNumberedNames; ++l) {
                    if ((earlierThere >> e & laterThere >> l & 1u) != 0) {
                        moveFile(plan, i, {later, 1u << l}, {earlier, 1u << e},
                                 Way::DropSecondName);
                    }
                }
            }
        }
        for (int number = 0; number < kNumberedNames; ++number) {
            if ((entry.numbered[0] >> number & 1u) != 0) {
                settle(plan, i, {Slot::Aside, 1u << number}, false, entry);
            }
        }
    }
    return plan;
}

Plan planInstall(const FolderState& state) {
    Plan plan;
    plan.prefix = state.prefix;
    RecordLines lines{};
    const bool trusted = recordIsTrusted(state);
    for (std::size_t i = 0; i < kFileSet.size(); ++i) {
        const EntryState& entry = state.entries[i];
        const RecordLine* recorded = lineFor(state, trusted, i);
        lines[i].change = trusted ? (recorded ? recorded->change : EntryChange::None)
                                  : plannedChange(kFileSet[i], entry);
        if (lines[i].change == EntryChange::None || trusted) {
            continue;
        }
        const bool done = looksInstalled(entry);
        lines[i].placed = done ? entry.live.content : entry.botVariant.content;
        if (lines[i].change == EntryChange::BackedUp) {
            lines[i].backedUp = done ? entry.backup.content : entry.live.content;
        }
    }
    if (!trusted) {
        plan.staleRecord = state.record ? &*state.record : nullptr;
        if (std::ranges::all_of(lines, [](auto& l) { return l.change == EntryChange::None; })) {
            return plan;
        }
        if (!state.recordNameTaken) {
            plan.newRecord = recordText(lines);
        }
    }
    for (std::size_t i = 0; i < kFileSet.size(); ++i) {
        const EntryState& entry = state.entries[i];
        // An entry whose live file is not the one the record backed up is no longer the
        // record's to finish.
        const bool startsOver = trusted && state.record->fingerprinted &&
                                lines[i].change == EntryChange::BackedUp && !entry.backup.exists &&
                                entry.live.content != state.record->lines[i].backedUp;
        if (!startsOver) {
            installEntry(plan, i, lines[i].change, entry);
        }
    }
    return plan;
}

Plan planRestore(const FolderState& state) {
    Plan plan = planDroppingStaleRecord(state);
    const bool trusted = recordIsTrusted(state);
    for (std::size_t i = 0; i < kFileSet.size(); ++i) {
        restoreEntry(plan, i, lineFor(state, trusted, i), state.entries[i],
                     state.record && state.record->fingerprinted);
    }
    return plan;
}

Plan planDroppingStaleRecord(const FolderState& state) {
    Plan plan;
    plan.prefix = state.prefix;
    if (!recordIsTrusted(state)) {
        plan.staleRecord = state.record ? &*state.record : nullptr;
    }
    return plan;
}

}  // namespace swapcfg

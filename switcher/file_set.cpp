#include "file_set.h"

#include <algorithm>

#include "record.h"

namespace swapcfg {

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

// Whether the folder shows the line's install in the entry, judged by content: the live file
// is the bot variant it added, or its backup is still the file it backed up and the live file
// is no copy of it. A record without fingerprints is judged by names.
bool showsInstall(const RecordLine& line, const EntryState& entry, bool fingerprinted) {
    if (line.change == EntryChange::BotAdded) {
        return fingerprinted ? entry.live.content && entry.live.content == line.placed
                             : entry.live.exists && !entry.botVariant.exists;
    }
    if (line.change == EntryChange::None || !fingerprinted) {
        return line.change != EntryChange::None && entry.backup.exists;
    }
    return line.backedUp && entry.backup.content == line.backedUp &&
           entry.live.content != line.backedUp;
}

// Whether the line speaks of the files in the entry at all: they show its install, or are as
// it found them (an install stopped before the entry). An entry whose files are neither is no
// longer the record's to finish or undo.
bool fits(const RecordLine& line, const EntryState& entry, bool fingerprinted) {
    const bool notBegun = line.change == EntryChange::BackedUp
                              ? !entry.backup.exists && entry.live.content == line.backedUp
                              : !entry.live.exists && entry.botVariant.content == line.placed;
    return !fingerprinted || notBegun || showsInstall(line, entry, fingerprinted);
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

bool recordIsTrusted(const FolderState& state) {
    bool shows = false;
    for (std::size_t i = 0; state.record && i < kFileSet.size(); ++i) {
        const RecordLine& line = state.record->lines[i];
        const EntryState& entry = state.entries[i];
        // The backup it made beside a live copy of it: a saving of the folder from the bot
        // session, put back without replacing files after the restore, brought it back.
        if (state.record->fingerprinted && line.backedUp && entry.backup.content == line.backedUp &&
            entry.live.content == line.backedUp) {
            return false;
        }
        shows = shows || showsInstall(line, entry, state.record->fingerprinted);
    }
    return shows;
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
            if ((namesThere(entry, Slot::Aside) >> number & 1u) != 0) {
                settle(plan, i, {Slot::Aside, 1u << number}, false, entry);
            }
        }
    }
    return plan;
}

Plan planInstall(const FolderState& state) {
    Plan plan = planDroppingStaleRecord(state);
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
        if (std::ranges::all_of(lines, [](auto& l) { return l.change == EntryChange::None; })) {
            return plan;
        }
        if (!state.recordNameTaken) {
            plan.newRecord = recordText(lines);
        }
    }
    for (std::size_t i = 0; i < kFileSet.size(); ++i) {
        installEntry(plan, i, lines[i].change, state.entries[i]);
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

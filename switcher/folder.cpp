/*
 * Reads the folder into a FolderState and carries a Plan out over FileOps. readFolder lists the
 * names under the prefix once and sorts each into the record (current or 1.00 form) or a file of
 * the set, fingerprinting live, backup and bot-variant files. carryOut removes a stale record and
 * writes the new record before taking any step. An entry's steps share the place its set-aside
 * file reached, and a failed needed step stops the rest of that entry. mendedFolder,
 * installBotVariants and restoreBackups chain these, reading the folder again where a plan changed
 * it.
 */
#include "folder.h"

#include <algorithm>
#include <bit>
#include <span>

#include "record.h"

namespace swapcfg {
namespace {

// The record under the run's name, where it reads as swapcfg's own; else the name is taken.
void readRecord(FileOps& files, FolderState& state, const NativeString& name) {
    // Where readSmallFile gives nothing or readRecordText rejects the text, the name only counts
    // as taken, so no plan treats it as swapcfg's record.
    std::optional<std::string> text = files.readSmallFile(name, kLongestRecord);
    const std::optional<RecordLines> lines = text ? readRecordText(*text) : std::nullopt;
    if (!lines) {
        state.recordNameTaken = true;
        return;
    }
    state.record.emplace(name, std::move(*text), *lines);
}

// A record of 1.00's form: empty, its plan in its name. One that holds something is no
// longer one, and is left alone.
void readLegacyRecord(FileOps& files, FolderState& state, const NativeString& name,
                      const RecordLines& lines) {
    // A limit of 0 asks for the empty file the 1.00 form was. A record found earlier in the
    // listing is kept. A legacy one is marked unfingerprinted, so plans judge it by names.
    if (!state.record && files.readSmallFile(name, 0)) {
        state.record.emplace(name, std::string(), lines).fingerprinted = false;
    }
}

// The name of the place's lowest number.
NativeString firstNameOf(const Plan& plan, std::size_t entry, const Place& place) {
    // countr_zero picks the lowest set bit: numbers 0b1000 gives number 3. Unnumbered slots carry
    // numbers 1, so number 0, which nameOf ignores for them.
    return nameOf(plan.prefix, entry, place.slot, std::countr_zero(place.numbers));
}

// The places a step's way tries, in turn; each number of a numbered kind is tried by itself.
std::span<const Place> placesOf(const Step& step, std::array<Place, 6>& places) {
    // The full list is Settle's order: the live name, the bot variant's, then dropping the file
    // where it repeats the live file, the bot variant or a kept name in `step.to.numbers`, and
    // last any free kept name. SettleAway skips the first; MakeOlder uses only the drop against
    // the live file, then any older name.
    places = {{{Slot::Live},
               {Slot::BotVariant},
               {Slot::Live, 1, true},
               {Slot::BotVariant, 1, true},
               {Slot::Kept, step.to.numbers, true},
               {Slot::Kept, kEveryNumber}}};
    switch (step.way) {
        case Way::Settle:
            return places;
        case Way::SettleAway:
            return std::span(places).subspan(1);
        case Way::MakeOlder:
            places[3] = {Slot::Older, kEveryNumber};
            return std::span(places).subspan(2, 2);
        default:
            return std::span(&step.to, 1);
    }
}

bool carryOutMove(FileOps& files, const Plan& plan, const Step& step, const NativeString& from,
                  Place& landed) {
    // `places` is declared here because placesOf may return a span into it.
    std::array<Place, 6> places{};
    for (const Place& place : placesOf(step, places)) {
        // Live, Backup and BotVariant have one name each, so only number 0 is tried for them.
        const unsigned numbers = place.slot >= Slot::Aside ? place.numbers : 1;
        for (int number = 0; number < kNumberedNames; ++number) {
            if ((numbers >> number & 1u) == 0) {
                continue;
            }
            const NativeString name = nameOf(plan.prefix, step.entry, place.slot, number);
            // A drop place never takes the name. Where removeIfSameAs removes `from` the move is
            // finished; otherwise the next name is tried.
            if (place.dropIfSame) {
                if (files.removeIfSameAs(from, name)) {
                    return true;
                }
                continue;
            }
            // `landed` keeps the slot and the single number bit where the file arrived, for
            // carryOutStep.
            switch (files.renameNoReplace(from, name)) {
                case RenameResult::Renamed:
                    landed = {place.slot, 1u << number};
                    return true;
                case RenameResult::TargetTaken:
                    continue;  // one that could not be settled: pass it over, leave it alone
                case RenameResult::Failed:
                    return false;
            }
        }
    }
    // Reached when every name was taken and no drop applied: the step fails.
    return false;
}

// `aside`: where each entry's file set aside went, numbers 0 where none did.
bool carryOutStep(FileOps& files, const Plan& plan, const Step& step,
                  std::array<Place, kFileSet.size()>& aside) {
    // Both ends are named by their lowest numbers, and FileOps decides which name goes.
    if (step.way == Way::DropSecondName) {
        return files.dropSecondName(firstNameOf(plan, step.entry, step.from),
                                    firstNameOf(plan, step.entry, step.to));
    }
    // A fromAside step starts from where this entry's earlier step parked the file. Numbers 0
    // there means nothing was set aside, so the step fails without touching the folder.
    const Place from = step.fromAside ? aside[step.entry] : step.from;
    Place landed{Slot::Live, 0};
    const bool moved = from.numbers != 0 &&
                       carryOutMove(files, plan, step, firstNameOf(plan, step.entry, from), landed);
    // Only a landing under a temporary name replaces the entry's aside place.
    aside[step.entry] = landed.slot == Slot::Aside ? landed : aside[step.entry];
    return moved;
}

}  // namespace

// A scratch FolderState is used only to classify names. Numbered names return nullptr, and record
// names are never tested.
bool namesAnyFileOfTheSet(FileOps& files, const NativeString& prefix) {
    FolderState found;
    return std::ranges::any_of(files.namesStartingWith(prefix), [&](const NativeString& name) {
        return placeInState(found, name) != nullptr;
    });
}

FolderState readFolder(FileOps& files, const NativeString& prefix) {
    FolderState state;
    state.prefix = prefix;
    // A name is tested as the record, then as the 1.00 form, then as a file of the set, so each
    // name lands in one place only.
    for (const NativeString& nameAfterPrefix : files.namesStartingWith(prefix)) {
        const NativeString name = prefix + nameAfterPrefix;
        if (namesTheRecord(nameAfterPrefix)) {
            readRecord(files, state, name);
        } else if (const std::optional<RecordLines> legacy = legacyRecordPlan(nameAfterPrefix)) {
            readLegacyRecord(files, state, name, *legacy);
        } else if (FileLook* look = placeInState(state, nameAfterPrefix)) {
            look->content = files.fingerprint(name);
        }
    }
    return state;
}

bool carryOut(FileOps& files, const Plan& plan) {
    std::array<Place, kFileSet.size()> aside{};
    // Numbers 0 marks an entry with nothing set aside yet.
    aside.fill({Slot::Live, 0});
    std::array<bool, kFileSet.size()> stopped{};
    // A failed removal of the stale record does not stop the plan.
    bool changed =
        plan.staleRecord && files.removeIfHolds(plan.staleRecord->name, plan.staleRecord->text);
    // Where writing the record fails, no step is taken, so the folder never changes without the
    // record that describes it.
    if (!plan.newRecord.empty()) {
        if (!files.createFile(joinedName(plan.prefix, kRecordName), plan.newRecord)) {
            return changed;
        }
        changed = true;
    }
    for (const Step& step : plan.steps) {
        if (stopped[step.entry]) {
            continue;
        }
        const bool done = carryOutStep(files, plan, step, aside);
        changed = changed || done;
        // Once a needed step fails, the entry's later steps are skipped; other entries go on.
        stopped[step.entry] = stopped[step.entry] || (!done && step.needed);
    }
    return changed;
}

FolderState mendedFolder(FileOps& files, const NativeString& prefix) {
    FolderState state = readFolder(files, prefix);
    // The folder is read again only where mending changed something.
    if (carryOut(files, planMending(state))) {
        state = readFolder(files, prefix);
    }
    return state;
}

void installBotVariants(FileOps& files, const FolderState& state) {
    carryOut(files, planInstall(state));
}

void restoreBackups(FileOps& files, const FolderState& state) {
    carryOut(files, planRestore(state));
    // The stale record is dropped only where it was trusted before the restore, and is judged
    // against a fresh read taken after it.
    if (recordIsTrusted(state)) {
        carryOut(files, planDroppingStaleRecord(readFolder(files, state.prefix)));
    }
}

}  // namespace swapcfg

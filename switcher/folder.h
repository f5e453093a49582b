// The file set's folder over FileOps: read once into a FolderState, and a plan carried out
// step by step, each step checked as it goes.
#pragma once

#include "file_set.h"

namespace swapcfg {

// True when the prefix, plainly joined, names a live file, a backup or a bot variant that
// exists.
bool namesAnyFileOfTheSet(FileOps& files, const NativeString& prefix);

FolderState readFolder(FileOps& files, const NativeString& prefix);

// Carries the plan out; true when it changed anything.
bool carryOut(FileOps& files, const Plan& plan);

// What a killed run left mended, and the folder as that leaves it.
FolderState mendedFolder(FileOps& files, const NativeString& prefix);

// Mode 1 and mode 2 on the folder as read. A restore then reads the folder again, and removes
// the record once the folder no longer shows its install.
void installBotVariants(FileOps& files, const FolderState& state);
void restoreBackups(FileOps& files, const FolderState& state);

}  // namespace swapcfg

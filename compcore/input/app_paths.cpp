/*
 * Holds the library directory file setting, "lib.dir" by default, and gives a SessionReset object
 * the function that restores that default.
 */
#include "compcore/input/app_paths.h"

#include "support/session_reset.h"

namespace {
constexpr const char* kDefaultLibDirFile = "lib.dir";
}

std::string gLibDirFile = kDefaultLibDirFile;

void ResetAppPaths() { gLibDirFile = kDefaultLibDirFile; }

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/app_paths", ResetAppPaths);
}

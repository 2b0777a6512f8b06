/*
 * Defines the build's global flags and registers a reset, which must restore the same values they
 * are initialised with here.
 */
#include "image/build_flags.h"

#include "support/session_reset.h"

u8 gLoadFlags = 0;
CompileKind gCompileKind = CompileKind::kFullBuild;
u8 gFlashReloadFlag = 1;

namespace {
void ResetBuildFlags() {
  gLoadFlags = 0;
  gCompileKind = CompileKind::kFullBuild;
  gFlashReloadFlag = 1;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/build_flags", ResetBuildFlags);
}  // namespace

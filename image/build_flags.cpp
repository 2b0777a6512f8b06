#include "image/build_flags.h"

#include "support/session_reset.h"

u8 gLoadFlags = 0;
i16 gCompileKind = 0;
u8 gFlashReloadFlag = 1;

namespace {
void ResetBuildFlags() {
  gLoadFlags = 0;
  gCompileKind = 0;
  gFlashReloadFlag = 1;
}
const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/build_flags", ResetBuildFlags);
}  // namespace

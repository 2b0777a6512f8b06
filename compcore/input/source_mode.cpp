/*
 * Holds two input globals and their reset hooks: gAsmMode returns to 1 for a compile or a run,
 * gDataWaitsUsed is cleared for a run only.
 */
#include "compcore/input/source_mode.h"

#include "support/session_reset.h"

i16 gAsmMode = 1;
bool gDataWaitsUsed = false;

namespace {
void ResetSourceMode() { gAsmMode = 1; }
void ResetSourceModeSession() {
  gAsmMode = 1;
  gDataWaitsUsed = false;
}
const SessionReset kCompileReset(ResetRank::kInput, StateLife::kCompile, "input/source_mode", ResetSourceMode);
const SessionReset kRunReset(ResetRank::kInput, StateLife::kRun, "input/source_mode", ResetSourceModeSession);
}  // namespace

/*
 * Keeps the source-reading state and registers two resets for it, one of compile life and one of
 * run life.
 */
#include "asm/source_mode.h"

#include "support/session_reset.h"

i16 gAsmMode = 1;
bool gDataWaitsUsed = false;

namespace {
void ResetSourceMode() { gAsmMode = 1; }
// Also clears gDataWaitsUsed, which the compile-life reset leaves standing.
void ResetSourceModeSession() {
  gAsmMode = 1;
  gDataWaitsUsed = false;
}
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kAsm, StateLife::kCompile, "asm/source_mode",
                                                   ResetSourceMode);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kAsm, StateLife::kRun, "asm/source_mode",
                                               ResetSourceModeSession);
}  // namespace

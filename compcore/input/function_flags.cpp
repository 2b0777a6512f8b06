/*
 * Holds the default and current function flags and the function count, and registers two session
 * resets: the compile one clears the count alone, the run one clears the flags too.
 */
#include "compcore/input/function_flags.h"

#include "support/session_reset.h"

u8 gDefaultFuncFlags[3] = {0, 0, 0};
u8 gCurFuncFlags[3] = {0, 0, 0};
u8 gNoUseIxDefault = 0;
i16 gFunctionCount = 0;

void ResetFunctionFlags() {
  for (int i = 0; i < 3; ++i) gDefaultFuncFlags[i] = gCurFuncFlags[i] = 0;
  gNoUseIxDefault = 0;
  ResetFunctionCount();
}

void ResetFunctionCount() { gFunctionCount = 0; }

namespace {
// Flags set before this reset therefore outlast it.
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kInput, StateLife::kCompile, "input/function_flags",
                                                   ResetFunctionCount);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kInput, StateLife::kRun, "input/function_flags",
                                               ResetFunctionFlags);
}  // namespace

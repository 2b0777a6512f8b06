/*
 * Defines the settings, flags and counters that the compiler input shares with other modules, and
 * returns them to their start-up values. The run reset restores everything; the compile reset
 * touches only the counters, so limits, file names and warning switches carry over from one
 * compile to the next.
 */
#include "compcore/input/input_foreign_state.h"

#include "support/session_reset.h"

i16 gMaxWarningsShown[2] = {50, 50};
i16 gMaxErrorsShown = 10;
u8 gTargetlessCompile = 0;
i16 gWatchCompileActive = 0;
std::string gDefaultUseFile = "default.h";
std::string gMainFileName;
i16 gCompilingBios = 0;
i16 gRunMode = 0;
i16 gSeriousWarningsOn = 1;
i16 gTrivialWarningsOn = 1;
u8 gDefaultFuncFlags[3] = {0, 0, 0};
u8 gCurFuncFlags[3] = {0, 0, 0};
u8 gNoUseIxDefault = 0;
i16 gFunctionCount = 0;
u8 gReportsEnabled = 1;
u8 gExprFailed = 0;
i16 gErrorCount = 0;
i16 gCompileAborted = 0;

void ResetInputForeignState() {
  // These values repeat the initializers above; a default changed in one place must change in the
  // other.
  gMaxWarningsShown[0] = 50;
  gMaxWarningsShown[1] = 50;
  gMaxErrorsShown = 10;
  gTargetlessCompile = 0;
  gWatchCompileActive = 0;
  gDefaultUseFile = "default.h";
  gMainFileName.clear();
  gCompilingBios = 0;
  gRunMode = 0;
  gSeriousWarningsOn = 1;
  gTrivialWarningsOn = 1;
  for (int i = 0; i < 3; ++i) gDefaultFuncFlags[i] = gCurFuncFlags[i] = 0;
  gNoUseIxDefault = 0;
  // Cleared by the run reset only, not between compiles.
  gExprFailed = 0;
  ResetCompileCounters();
}

void ResetCompileCounters() {
  gFunctionCount = 0;
  gReportsEnabled = 1;
  gErrorCount = 0;
  gCompileAborted = 0;
}

namespace {
const SessionReset kCompileReset(ResetRank::kInput, StateLife::kCompile, "input/input_foreign_state",
                                 ResetCompileCounters);
const SessionReset kRunReset(ResetRank::kInput, StateLife::kRun, "input/input_foreign_state", ResetInputForeignState);
}  // namespace

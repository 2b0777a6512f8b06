/*
 * Holds the settings of the current compile; ResetCompileJob repeats the initial values given
 * here, so a changed default or a new variable has to be entered in both places.
 */
#include "compcore/input/compile_job.h"

#include "support/session_reset.h"

std::string gMainFileName;
std::string gDefaultUseFile = "default.h";
i16 gCompilingBios = 0;
i16 gRunMode = 0;
u8 gTargetlessCompile = 0;
i16 gWatchCompileActive = 0;
u32 gOutsideInputReads = 0;

void ResetCompileJob() {
  gMainFileName.clear();
  gDefaultUseFile = "default.h";
  gCompilingBios = 0;
  gRunMode = 0;
  gTargetlessCompile = 0;
  gWatchCompileActive = 0;
  gOutsideInputReads = 0;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/compile_job", ResetCompileJob);
}  // namespace

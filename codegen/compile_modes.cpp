#include "codegen/compile_modes.h"

#include "compcore/input/macro_table.h"
#include "image/emit_cache.h"
#include "support/session_reset.h"

u8 gBiosCodeMode = 0;
u8 gProgramCodeMode = 1;
u8 gPrecompileMode = 0;

void SelectBiosCompile() {
  gBiosCodeMode = 1;
  PointAtEmitCacheSet();
  DefineMacro("BIOSCODE", "");
}

void LeaveBiosCompile() {
  gBiosCodeMode = 0;
  UndefineMacro("BIOSCODE");
}

// The program uses the cache set the pointers already name.
void SelectProgramCompile() { gProgramCodeMode = 1; }

void ResetProgramCompile() { gProgramCodeMode = 0; }

bool IsBiosCodeMode() { return gBiosCodeMode != 0; }

void ResetCompileModes() {
  gBiosCodeMode = 0;
  gProgramCodeMode = 1;
  gPrecompileMode = 0;
}

namespace {
// A compile stopped inside the unit leaves the mode set: the next compile starts without it.
void ResetPrecompileMode() { gPrecompileMode = 0; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kRun, "codegen/compile_modes",
                                            ResetCompileModes);
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kCodegen, StateLife::kCompile, "codegen/compile_modes",
                                                   ResetPrecompileMode);
}  // namespace

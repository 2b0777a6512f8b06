// The code generator's compile modes: BIOS code or program code, and the
// #precompile mode.
#pragma once

#include "platform/types.h"

extern u8 gBiosCodeMode;     // 1 while the BIOS is compiled
extern u8 gProgramCodeMode;  // 1 at start-up
// 1 from a #precompile directive to the end of the compile unit: functions
// defined meanwhile are precompiled, labels defined over existing symbols
// mark them replaceable.
extern u8 gPrecompileMode;

// BIOS mode: the flag set, the current-cache pointers at the emit-cache set,
// the macro BIOSCODE defined with an empty body.
void SelectBiosCompile();
// Leaves BIOS mode: the flag cleared, BIOSCODE undefined.
void LeaveBiosCompile();
void SelectProgramCompile();
void ResetProgramCompile();
bool IsBiosCodeMode();
// The start-up modes (program code, no BIOS code).
void ResetCompileModes();

// What the compile knows of the board: whether its BIOS has reached its load
// point, and whether it must be reset before the next load.
#pragma once

#include "frontend/seam_compile_entry.h"  // SetBiosReady, ClearTargetNeedsReset
#include "platform/types.h"

extern u8 gBiosReady;
extern u8 gTargetNeedsReset;

u8 GetBiosReady();
// Back to the start-up state (tests).
void ResetBoardState();

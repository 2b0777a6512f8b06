// What the compile knows of the board: whether its BIOS has reached its load
// point, and whether it must be reset before the next load.
#pragma once

#include "platform/types.h"

extern u8 gBiosReady;
extern u8 gTargetNeedsReset;

// Whether the board's BIOS has reached its load point.
u8 GetBiosReady();
// The board's BIOS has reached its load point.
void SetBiosReady(u8 ready);
// The board need not be reset before the next load.
void ClearTargetNeedsReset();
// Back to the start-up state (tests).
void ResetBoardState();

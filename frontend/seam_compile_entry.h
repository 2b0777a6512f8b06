// What the directive handlers change in the state of the compile entry and of
// the board above them; the compile entry (driver) defines these.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

// The rebuild flag of the program.
void SetRebuildNeeded(u8 flag);
// vek.cfg rams, the RAM segment that #corg sets.
void SetConfiguredRamSegment(u8 segment);
// The board's BIOS has reached its load point.
void SetBiosReady(u8 ready);
// The board need not be reset before the next load.
void ClearTargetNeedsReset();
// Whether the board's BIOS has reached its load point.
u8 GetBiosReady();
// Reserves count zeroed bytes of static data; the object's address.
ADDR24 ReserveDataBytes(i32 count);

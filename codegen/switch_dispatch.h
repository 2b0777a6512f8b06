// The dispatch of a switch statement: the case count in BC, the table after
// the call of "_switch" in DE, one 5-byte row per case (value, logical
// address, page byte). No match goes on after the table.
#pragma once

#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

struct SwitchCase {
  i16 value = 0;
  ADDR24 address = 0;
};

// Nothing for an empty list.
void EmitSwitch(const std::vector<SwitchCase>& cases);

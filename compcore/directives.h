// Preprocessor directives: the second half of every line refill.
#pragma once

#include "support/addr24.h"
#include "support/types.h"

struct BiosExitJump {
  u8 opcode;
  ADDR24 operandSite;
};

extern u8 gDataWaitsUsed;
extern BiosExitJump gBiosExitJump;
extern u32 gBiosCodeEnd;
extern ADDR24 gStaticVarsStart;
extern ADDR24 gXmemReservedPage;

// Carries out directive lines until a line for the compiler is current (its
// expanded text), the cursor stands after an #undef's name, or the input ends.
void DispatchDirective();
void ResetDirectives();

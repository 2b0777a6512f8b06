// Preprocessor directives: the second half of every line refill.
#pragma once

#include "compcore/input/seam_directive_handlers.h"  // OriginKind
#include "asm/source_mode.h"  // gDataWaitsUsed
#include "platform/types.h"
#include "support/addr24.h"

struct BiosExitJump {
  u8 opcode;
  ADDR24 operandSite;
};

extern BiosExitJump gBiosExitJump;
extern u32 gBiosCodeEnd;
extern ADDR24 gStaticVarsStart;
extern ADDR24 gXmemReservedPage;

// Carries out directive lines until a line for the compiler is current (its
// expanded text), the cursor stands after an #undef's name, or the input ends.
void DispatchDirective();
// Passes one of the origin directive words that only the Quendle processors
// know ("#rcodorg" ...) at the cursor and gives its kind.
bool MatchOriginWord(OriginKind* kind);
// The constant operand of an origin directive; an identifier there is message
// 427 as a fatal error (severity 0), an error (1) or a trivial warning (2),
// and gives 0.
i32 EvalConstantOperand(int severity);
void ResetDirectives();

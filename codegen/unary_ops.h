// Unary operators on the value in the primary register, and the bit
// intrinsics BIT, RES and SET. Each chooses between an inline sequence and a
// run-time routine by processor kind and, for - and ~ on int, by the
// function's size option.
#pragma once

#include "codegen/operand.h"
#include "codegen/operand_move.h"
#include "platform/types.h"

// HL -> HL.
void EmitNegateInt();
void EmitComplementInt();
// HL -> HL = !HL, a truth value (the condition state says so).
void EmitNotInt();
// BC:DE -> BC:DE.
void EmitNegateLong();
void EmitComplementLong();
void EmitNegateFloat();
// BC:DE -> HL = 0 or 1.
void EmitNotLong();
void EmitNotFloat();

// Applies the unary operator '-', '~' or '!' to the operand, loaded into the
// primary register first; the result is in the primary register. A char is
// promoted to int; ! gives an int. False (message 401) when the type does not
// take the operator.
bool ApplyUnaryOperator(char op, object* operand);

enum : int { kBitTest = 0, kBitReset = 1, kBitSet = 2 };
enum : int { kBitSpaceMemory = 0, kBitSpaceInternalIo = 1, kBitSpaceExternalIo = 2 };

// One bit instruction on the operand. Register code 2 addresses (hl), 3
// (ix+d) with the operand's displacement, 4 the A register; 6 lets the
// operand's addressing class choose among them.
class Z80BitOps : public MoveObject {
 public:
  Z80BitOps(int operation, object* operand, int bit, int reg);
};

// The bit number of a BIT, RES or SET intrinsic, compiled first: a value
// that is not constant is loaded and pushed as an int.
void PrepareBitNumber(object* bitNumber);
// The code of a BIT, RES or SET intrinsic once its two arguments are
// compiled: the bit number (a constant or a value, loaded and pushed before
// the address when it is not constant) and the address, in the primary
// register. BIT leaves 0 or 1 in HL; the result is described in result.
void EmitBitOperation(object* result, int operation, int space, object* bitNumber, object* address);

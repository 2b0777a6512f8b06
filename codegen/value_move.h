// Shared services of expression code: the value pending in the primary
// register and the guard that pushes it out of the way, one-call wrappers
// around operand moves, references to code labels and run-time routines, and
// the conditional branch on an operand's truth value.
#pragma once

#include <map>
#include <vector>

#include "codegen/branch_emit.h"
#include "codegen/operand.h"
#include "codegen/operand_move.h"

extern object* gPendingPrimary;
extern i16 gPendingIsAddress;
extern object* gFlushedOperand;
extern u8 gTopIsComparison;

// Forward branches of the expression levels: one map per nesting.
using JumpFixupMap = std::multimap<i16, JumpRecord>;
extern std::vector<JumpFixupMap> gJumpFixupStack;

void SetPendingPrimary(object* operand, bool isAddress);
void FlushPendingValue();
object* TakePendingPrimary(object* operand);
// Pushes a value pending in HL before a load that passes through HL.
void SecurePendingHl();
// As SecurePendingHl while a char waits in A.
void SecurePendingHlKeepingA();

// The registers a value of the operand occupies.
i32 RegisterTypeOfOperand(const object* o);

// Does loading the wanted registers clobber the held operand?
struct ARegisterCollision : PrimaryRegister {
  ARegisterCollision(const object* held, const PrimaryRegister& wanted, bool addressMode);
  bool collision = false;
};

void LoadPrimary(object* operand);
void LoadPrimaryCharInA(object* operand);
void LoadAddressHL(object* operand);
void LoadBC(object* operand);
void StoreValueInto(object* operand);
void StoreConstantInto(object* destination, object* constant);
void PushObjectValue(object* operand);
void PopObjectValue(object* operand);
void LoadHLConstant(i32 n);
void LoadDEConstant(i32 n);
void LoadBCConstant(i32 n);
void PushHL();
void PushBCDE();
void PopDE();
void PopHL();
void DoubleHL();
void SwapDEHL();

// Code labels: dots become underscores; a defined label gives its address,
// else a fixup is recorded at the operand site of the instruction.
ADDR24 ReferenceLabelAt(const char* name, u32 flags, u8 extra);
ADDR24 ReferenceLabel(const char* name, u16 flags, u8 extra);
ADDR24 ReferenceLabelNoCreate(const char* name);
i16 GetAddressKind(u8 opcode, u16 flags);
u16 AddressKindFlags(u8 opcode);
void EmitRuntimeCall(const char* name);
JumpRecord EmitJumpToRoutine(const char* name);

// Branches to target when the operand's truth equals the sense (0: jump when
// true, 1: when false); relative: target is a displacement from the branch.
JumpRecord EmitBranchOnValue(object* c, i32 target, int sense, bool relative);
void PatchPendingJumps(i16 level);

bool IsFourByteScalar(const object* o);
u8 StorageClassBits(const object* o);
bool ReadCodeByte(ADDR24 address, u8* byte);

// Makes the operand an int truth value: 0 or 1 in HL, Z set exactly when it
// is 0 (nothing when the value already is one).
void EmitTestNonZero(object* c);
// Sets Z from the operand's value (Z set exactly when it is zero) unless the
// flags already tell; the operand becomes an int truth value.
void EmitZeroTest(object* c);

// Small shared emitters of code generation: returns, IX frames, stack
// adjustment by cost, interrupt state, block copies, pushes and pops, a few
// fixed sequences and the Z flag as a 0/1 value. Each differs between the
// processor kinds where the Z180 lacks a Quendle instruction.
#pragma once

#include <string>

#include "platform/types.h"

struct object;

void EmitReturn(u8 interrupt);
void EmitFrameEnter(i16 frameSize);
void EmitFrameLeave();
void EmitEnableInterrupts();
void EmitDisableInterrupts(i16 priority);
void EmitIpSet(i16 priority);
void EmitIpRes();
void EmitRst28();
void EmitExDeHl();
void EmitAddHlDe();
void EmitAddHlSp();
void EmitAddHlHl();
void EmitLdSpHl();
void EmitLdAL();
void EmitSubHlDe();
void EmitShiftRightLogical();
void EmitShiftRightArith();
void EmitZeroExtendA();
void EmitSwapTop(i32 type);
// Register codes 7 to 12; each moves gStackDepth by 2.
void EmitPushRegister(int reg);
void EmitPopRegister(int reg);

// Moves SP by n bytes (negative reserves), choosing the form by cost.
void EmitStackAdjust(i16 n, bool keepHL);
// Return minus the bytes pushed / released.
i16 SaveInterruptState(i16 priority);
i16 RestoreInterruptState();

// The ioi or ioe prefix byte of an operand in I/O space (Quendle only).
void EmitIoPrefixByte(const object* operand);
// Copies size bytes from (HL) to (DE), BC = size already loaded.
void EmitBlockCopy(const object* operand, u16 size);
// The Z flag as a value in HL: 1 exactly when Z is clear.
void EmitTruthValue(int sense);

// A label name unique in the compile: prefix + "__Kx%08X".
std::string MakeInternalLabel(const char* prefix);
// Defines an internal label at the current code address.
void DefineLabelHere(const std::string& name);

// The condition state of the value in the primary register.
extern i16 gConditionInFlags;
extern i16 gConditionDone;
void ClearConditionState();

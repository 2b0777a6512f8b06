// Jumps and calls from the current code position to any target in root or
// extended memory: the shortest form that reaches it, trampolines where a
// branch cannot, and the completion of forward branches.
#pragma once

#include <string>

#include "asm/assembler_host.h"  // JumpRecord, CallSymbol
#include "platform/types.h"
#include "support/addr24.h"

// The registry option "No Bouncers".
extern u8 gNoBouncers;
// Its setter and getter for the settings store.
void SetNoBouncers(bool on);
bool NoBouncers();
// Extended-memory functions are reached without root bouncers: the option on
// the Quendle, whose far calls need none. The Z180 has no far call: its
// functions in extended memory keep their bouncers.
bool XmemWithoutBouncers();

JumpRecord EmitJump(ADDR24 target, u8 opcode, bool keepAF);
void EmitCall(ADDR24 target, u8 opcode, ADDR24* site, const CallSymbol* symbol);
void EmitAddressedOp(ADDR24 target, u8 opcode, ADDR24* site, const CallSymbol* symbol);
void PatchJump(const JumpRecord& record, ADDR24 target);
ADDR24 EmitConditionalCall(const std::string& routine, int condition);

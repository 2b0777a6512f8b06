// Code that the statement and expression compilers hand to code generation
// directly: calls through a function pointer, the dispatch of a switch and
// the copy of a structure value.
#pragma once

#include <span>

#include "codegen/operand.h"
#include "platform/types.h"
#include "support/addr24.h"

// One case of a switch: its value and the address of its label.
struct SwitchCase {
  i16 value = 0;
  ADDR24 label = 0;
  // An int label below zero: a long equals it sign-extended (high word
  // FFFFh); any other label only with a high word of 0.
  bool negative = false;
};

// Calls through the function pointer on top of the target stack; the slot
// is consumed by the call. A value pending in HL that the call must see
// (hlBusy) is kept there: the pointer is taken through IY instead.
void EmitIndirectCall(bool hlBusy);

// The value, an int, is in HL: "_switch" goes on at the matching case's
// label, else after the table of rows emitted here. Nothing for no cases.
void EmitSwitch(std::span<const SwitchCase> cases);

// The dispatch of a switch on a long: the low word in HL, the high word in
// BC. A case takes the value only when the long equals the case's value;
// any other value goes on after the dispatch.
void EmitLongSwitch(std::span<const SwitchCase> cases);

// Copies size bytes from the source structure to the destination; the
// result is the destination's address in HL.
void EmitStructCopy(object* source, object* destination, u16 size);

// Copies the structure of size bytes on top of the stack (a function's
// result) to the destination and releases its bytes; a pushed destination's
// address lies beneath it and is released too. The result is the
// destination's address in HL.
void EmitStructCopyFromStack(object* destination, u16 size);

// Copies the structure into a slot reserved on the stack, as a function's
// result lies there; one on the stack already stays as it is.
void EmitStructPush(object* structure, u16 size);

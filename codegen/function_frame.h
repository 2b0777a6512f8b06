// Function prologs and epilogs. After the function compiler has placed the
// parameters and locals it emits the prolog once; every return (and the end
// of the function) emits the epilog, or jumps to the one emitted first.
//
// The frame is built inline (IX frame, stack adjustment, register variables
// pushed one by one or block-copied) or by a run-time routine: "sspix..." on
// entry and "rspix..." on exit, chosen by gFrameFlags. An interrupt function
// first saves AF and HL, calls "entint_" and pushes the address of its exit
// routine ("intr1", "intr2" or "intr3"), which its final return enters.
//
// Frame layout, from SP upward after the prolog: the saved copies of the
// register variables, the auto locals, [IX], the return address, the
// parameters. Register variables live in static memory (an area that ends at
// gRegisterVarAreaTop); the prolog saves their values and the epilog puts
// them back: up to 6 bytes are pushed one by one, more are copied as a block
// to the bottom of the reserved frame.
//
// Names shared with the front end: gUseIxFrame is the function compiler's
// IX-frame mark (its gIxFrame), gRegisterVarBytes the sum of its register
// variables' sizes (its gPrologExtra, which it also adds to the locals depth),
// gRegisterVarAreaTop the end of their static area (the end address of the
// first register variable). The locals depth itself (gLocalsSize +
// gPrologExtra) is the operands' gFrameBase. The front end's "FunctionProlog
// built and destroyed" with (gLocalsSize, gPrologExtra) is one call of
// EmitFunctionProlog, and each FunctionEpilog one call of EmitFunctionEpilog:
// plain calls, because code is emitted there and emitting may throw. The
// front end clears gStackDepth and gIpSaveDepth after the prolog.
#pragma once

#include "platform/types.h"

// Set by the front end before the prolog.
extern u8 gUseIxFrame;
extern i16 gRegisterVarBytes;
extern i16 gRegisterVarAreaTop;

// Frame state of the function, set by the prolog and read by its epilogs.
extern i16 gPrologAutoBytes;
extern i16 gPrologRegisterBytes;
extern i16 gPrologTotalBytes;
// 0x10 a routine builds the frame; 0x40 step function; 0x16 stack checks;
// 0x01 the routine builds the IX frame; 0x08 it also saves the register variables.
extern u8 gFrameFlags;
// 0x08: the register variables are saved and restored around the routine call.
extern u8 gFrameFlags2;
// The epilog works in the alternate register set (the return value stays in
// the main set).
extern u8 gEpilogExx;

// gFrameFlags values.
enum : u8 {
  kFrameIxByRoutine = 0x01,
  kFrameRegistersByRoutine = 0x08,
  kFrameByRoutine = 0x10,
  kFrameStackChecks = 0x16,
  kFrameStep = 0x40,
};

// The reserved frame: autos, plus the register variables when they are
// block-copied (more than 6 bytes, or saved by the routine).
i16 FrameSize();

// The frame routines of a gFrameFlags value; null when there is none.
const char* FrameEntryRoutine(u8 frameFlags);
const char* FrameExitRoutine(u8 frameFlags);

// Emits the prolog of the function (gCurFuncFlags) with its auto bytes and
// register-variable bytes. Message 655 when no entry routine fits the flags.
void EmitFunctionProlog(i16 autoBytes, i16 registerBytes);
// Emits the epilog; returnsValue: the return statement carries a value.
// Message 656 when no exit routine fits the flags.
void EmitFunctionEpilog(bool returnsValue);

// Saves (restore false) or puts back the register variables inline: nothing in
// a watch compile or without register variables.
void MoveRegisterVariables(bool restore);
// The block copy between the static area and the bottom of the frame.
void CopyRegisterVariableArea(bool restore);

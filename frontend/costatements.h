// Costatements: the state block of each, the code around its body that
// enters and leaves it through the run-time routines "funcblk_entry" and
// "funcblk_exit", the resume records of waitfor and yield, abort, and the
// start-up table of every costatement for the global initialisation chain.
#pragma once

#include <string>

#include "platform/types.h"
#include "support/addr24.h"

struct SymbolEntry;

// The construct being compiled (a costatement, a slice or a cofunction's
// body); nests with the constructs.
struct CostateContext {
  u32 number = 0;
  ADDR24 state = 0;
  bool slice = false;
  bool cofunction = false;  // directly in a cofunction's body
  // In an indexed cofunction the state block lies at IX + indexedOffset
  // (the instance's frame), not at a fixed address.
  bool indexed = false;
  u16 indexedOffset = 0;
};
const CostateContext* CurrentCostateContext();
// The statement being compiled lies in a slice's body, where the stack is
// the slice's own and no frame offset of the function reaches its variables.
bool InsideSliceBody();
// Installs a context (null: none); returns the previous one.
const CostateContext* InstallCostateContext(const CostateContext* context);
// The label of a construct: prefix and the number in four hex digits.
std::string CostateLabel(const char* prefix, u32 number);
// HL = the current state block (keeps the other registers).
void LoadStateBlockAddress();
// Stores the resume record of the address `room` bytes after the store (with
// the status byte 1 when asked); false (message 481 with what) outside every
// construct.
bool StoreResumeAddress(const char* what, int room, bool withStatus);
// The FuncBlk typedef: its size, or 0 (message 480) when it is missing.
i32 FuncBlkSize(SymbolEntry** type);
// The common exit label of the cofunction being compiled.
std::string CofunctionExitLabel();

// The statement after "costate" (or "funcblk"): name, option, body.
void CompileCostatement();
// "slice" '(' [buffer ','] size ',' ticks ')' and the statement: a
// costatement on a stack of its own.
void CompileSlice();
void CompileWaitfor();
void CompileYield();
void CompileAbort();
// "funcblk_init" and its table, emptying the costatement table.
void EmitFuncblkInits();
// The resume record of an address: logical address, xpc, check byte and,
// with status, the byte 1.
void ResumeRecord(ADDR24 address, bool withStatus, u8* out);

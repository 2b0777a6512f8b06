// Costatements: the state block of each, the code around its body that
// enters and leaves it through the run-time routines "funcblk_entry" and
// "funcblk_exit", the resume records of waitfor and yield, abort, and the
// start-up table of every costatement for the global initialisation chain.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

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

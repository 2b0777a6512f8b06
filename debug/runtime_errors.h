// Run-time errors of the program on the board: it ends in the exit routine
// with HL = XPC << 8 | error code and HL' = the logical address of the fault.
// The report names the statement when one lies just before the fault in the
// same function, else the address.
#pragma once

#include <string>

#include "platform/types.h"
#include "support/addr24.h"

inline constexpr int kFirstRuntimeErrorCode = 228;
inline constexpr int kLastRuntimeErrorCode = 253;

// The message of a target error code; 0 outside 228..253.
int RuntimeErrorMessage(int code);

// Which compiled function holds the address: the index in the function
// records' start addresses (the last one when none holds it).
int FindFunctionIndex(ADDR24 address);

struct KBrkptInfo;

// The statement that holds a fault: the nearest debug point at or before the
// address within the compiled function whose code holds it; null for an
// address outside every function's code (a library routine in assembly).
const KBrkptInfo* FaultStatement(ADDR24 fault);

// The text of the report of a run-time error: its message, then the file and
// line of the statement found within 10 bytes before the fault in the same
// function, or else of the statement that holds the fault (FaultStatement), or
// else the address. The debugger, the stage tool and the desktop program all
// give it in these words.
std::string RuntimeErrorText(u16 hl, u16 hlAlt);

// Expressions of assembly operands: numbers, character constants, names,
// the at-sign names and the operators, evaluated on 32 bits and reduced to
// 24 bits after every operation.
#pragma once

#include <string>

#include "platform/types.h"
#include "support/addr24.h"

// Set by the function compiler: what @SP and @RETVAL stand for.
extern i32 gAsmLocalsBase;
extern i32 gAsmReturnValueOffset;

// Evaluates the expression at the current token; afterwards the current token
// is the first one behind it. A name not yet defined counts as 0 and becomes a
// pending reference at `location` with `kind` (and the opcode of a branch).
ADDR24 EvalAsmExpression(ADDR24 location, u16 kind, u8 opcode, bool makeLongCall, i32 bank);
u16 EvalAsmExpression16(ADDR24 location, u16 kind, u8 opcode);
// Evaluates without recording a reference: *undefined tells whether a name in
// it is not defined (its name in *name).
ADDR24 EvalAsmExpressionDefined(bool* undefined, std::string* name);

// Labels and equates (the line parser calls these).
void DefineLabel(const std::string& name, ADDR24 address, bool global);
// The current token is `equ`.
void EquateLabel(const std::string& name, bool global);
bool GetMacroNumber(const std::string& name, i16* value);
i32 GetAsmSymbolValue(const std::string& name);

// The name of the last global label that opened a map entry, and hooks told
// of each entry a global label opens and ends (null does nothing).
extern std::string gCurrentMapLabel;
extern void (*gMapFunctionEntryHook)(const std::string& name, ADDR24 address);
extern void (*gMapFunctionEndHook)(ADDR24 address);

void ResetAsmExpressionState();

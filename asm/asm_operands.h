// Operand routines shared by the encoders.
#pragma once

#include "asm/asm_line.h"
#include "asm/asm_scanner.h"
#include "platform/types.h"

// The register named by the current token (-1 when none). As a destination a
// following alternate mark (or an altd prefix in force) makes it alternate.
int PeekRegister(AssembleRecord& r, bool destination);
int ParseRegister(AssembleRecord& r, bool destination);
// A register, or (hl), (ix+d), (iy+d); *parenthesised tells which.
int ParseMemOrReg(AssembleRecord& r, i16* displacement, bool destination, bool* parenthesised = nullptr);
i16 ParseNumber();
int ParseCondition();
// The displacement of (ix+d) or (iy+d) (-128..127), or the offset of (sp+n)
// (0..255); a name not yet defined is refused.
i16 EvalDisplacement(bool stackOffset = false);
bool IndexPrefix(AssembleRecord& r, int code);
bool IndexPrefixAsHl(AssembleRecord& r, int* code);
void RequireHlFamily(AssembleRecord& r, int* code);
void SwapPrefixForHlIndexed(AssembleRecord& r, bool prefixPut);

// The current token is a register name.
bool TokenIsRegister();
// The current token names a condition of the current set and a comma follows.
bool TokenIsConditionBeforeComma();
bool TokenIsCondition();
// Requires the token `c` (reporting `number` when it is not there) and scans on.
bool Expect(i16 token, int number);
// Skips tokens to the ')' that closes the current parenthesis (not consumed).
void SkipToClosingParenthesis();

// A scanner position and buffer fill to come back to (a look-ahead that did
// not match).
struct ScannerMark {
  AsmScannerState scan;
  size_t size;
};
ScannerMark MarkScanner(const AssembleRecord& r);
void RestoreScanner(AssembleRecord& r, const ScannerMark& mark);

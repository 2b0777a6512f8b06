// The scanner of assembly text: numbers, identifiers, strings and punctuation
// of the current line.
#pragma once

#include <string>

#include "platform/types.h"

enum : i16 { kTokEnd = 128, kTokIdent = 129, kTokNumber = 130, kTokString = 131 };

// The scanner state; copied whole for look-ahead and deferred operands.
struct AsmScannerState {
  const char* cursor = nullptr;
  i16 column = 0;
  i32 value = 0;
  i16 token = kTokEnd;
  std::string text;  // identifier or string text, whole (no length cut)
};

extern AsmScannerState gAsmScan;
extern const char* gAsmLineStart;

// Starts scanning a new line (does not read a token).
void BeginAsmLine(const char* line);
i16 NextAsmToken();
// The column of the current token, 1-based, for reports.
int AsmTokenColumn();
// Reports message `number` as an error at the current token.
void ReportAsmError(int number);

// Evaluates a `sizeof` operand at the cursor for the assembler: the front end
// installs it; it returns false when the operand is not a constant. consumed
// receives the characters read.
using AsmSizeofHook = bool (*)(const char* text, int* consumed, i32* value);
extern AsmSizeofHook gAsmSizeofHook;

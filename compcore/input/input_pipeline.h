// The compiler input as a whole: reads the lines a compile would see (a
// session starts with ResetCompileSession).
#pragma once

#include "platform/types.h"

// Prepares a compile of the program text (SetProgramText): predefined and
// built-in macros, diagnostics cleared, prologue first.
void BeginInputCompile();

// Reads the next line for the compiler: returns false at the end of input.
// The current line (gSrcCursor) is then the expanded text.
bool ReadCompilerLine();

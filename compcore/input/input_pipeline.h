// The compiler input as a whole: resets every module of the line pipeline and
// reads the lines a compile would see.
#pragma once

#include "platform/types.h"

// Gives every module of the compiler input its start-up state: no macros,
// no diagnostics, empty stacks, the default seams' state untouched.
void ResetInputPipeline();

// Prepares a compile of the program text (SetProgramText): predefined and
// built-in macros, diagnostics cleared, prologue first.
void BeginInputCompile();

// Reads the next line for the compiler: returns false at the end of input.
// The current line (gSrcCursor) is then the expanded text.
bool ReadCompilerLine();

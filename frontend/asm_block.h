// Inline assembly of the front end: a block up to "#endasm", or the rest of
// the current line.
#pragma once

#include "platform/types.h"

// Assembles a block (oneLine 0) or the rest of the line (oneLine 1) into the
// current code cache; debug puts the debug hook before each instruction.
void CompileAsmBlock(u8 debug, u8 oneLine);

// The source column of the assembler's column (from 1) in the assembly text
// being assembled from the source, 0 while no source line is assembled.
int AsmSourceColumn(int asmColumn);

// Reports the word (or character) at the cursor as an unknown option of
// "#asm" and passes over it.
void ReportUnknownAsmOption();

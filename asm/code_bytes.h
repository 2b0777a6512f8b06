// The assembler's code output: one code byte into the current code cache (a
// nop first where the byte would follow an I/O prefix it must not), and the
// mark that the line being assembled is fed by the code generator.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

extern u8 gAsmFeedActive;

ADDR24 EmitCodeByte(u8 byte);

// How the current source text is read: as C or as assembly, and the pragma
// that tells the assembler that data waits are in use.
#pragma once

#include "platform/types.h"

// 1 while C code is compiled, 0 while assembly is assembled, 2 while a C
// statement inside an assembly line is compiled.
extern i16 gAsmMode;
// The Quendle pragma DATAWAITSUSED.
extern bool gDataWaitsUsed;

// The processor the code is for.
#pragma once

#include "isa/cpu_kind.h"

// Switches the compile to the processor: gTargetCpuKind, its memory
// configuration, the assembler's
// instruction set, the disassembler's and the instruction-length tables, and
// the macro TARGETCPU ("QNK" or "Z180", undefined and defined again).
void SetTargetCpu(CpuKind kind);

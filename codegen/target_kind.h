// The processor kind of the compile: 1 the Quendle processors, 0 the Z180.
#pragma once

#include "support/types.h"

enum : i16 { kCpuZ180 = 0, kCpuQuendle = 1 };
// Defined with the disassembler, which switches its tables by it too.
extern i32 gTargetCpuKind;

inline bool IsQuendle() { return gTargetCpuKind == kCpuQuendle; }

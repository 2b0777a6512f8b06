// Clock cycles of target instructions. One set of tables serves both
// processor kinds; 0 marks an instruction the tables do not know, 255 a
// conditional return, 100 a repeated block move.
#pragma once

#include <array>

#include "platform/types.h"

using CycleTable = std::array<u8, 256>;

extern const CycleTable kCyclesMain;  // by opcode
extern const CycleTable kCyclesCb;    // by the byte after CB
extern const CycleTable kCyclesDd;    // by the byte after DD
extern const CycleTable kCyclesFd;    // by the byte after FD
extern const CycleTable kCyclesEd;    // by the byte after ED

inline constexpr u8 kCyclesConditionalReturn = 255;
inline constexpr i16 kCyclesBlockMove = 100;  // 101 after ioi, 102 after ioe or altd

// Extra cycles of an ioi (D3), ioe (DB) or altd (76) prefix; packed holds the
// instruction after the prefix, first byte in bits 24-31.
i16 PrefixExtraCycles(u8 firstByte, u32 packed);

// Cycles of the instruction on a formatted disassembly line (address in
// columns 0-7, code bytes in 8-15, text from 17).
i16 ClockCycles(const char* line);

// One line of a disassembly listing: address (columns 0-7), up to four code
// bytes (8-15), a blank, the instruction text (17-39) and, for the Quendle,
// its cycles (40-43).
#pragma once

#include <string>

#include "platform/types.h"
#include "support/addr24.h"

// The line for one decoded instruction. cycleValue receives the cycles as a
// number, 0 for the markers "6+7n", "8+6n", "8+7n" and " 8/2". The cycle
// tables are the Quendle's: with the Z180's decode tables selected the line
// ends with the text column and cycleValue is 0.
std::string FormatDisassemblyLineText(ADDR24 address, const u8* code, i16 length, const char* text,
                                      i16* cycleValue);

// The text of a line for an instruction cut off by the end of the code.
inline constexpr const char* kCutOffText = "(instruction cut off)";

// The line for the available bytes of an instruction that the end of the code
// cuts off (the first four of them shown): address, bytes and kCutOffText.
std::string FormatCutOffLineText(ADDR24 address, const u8* code, size_t available);

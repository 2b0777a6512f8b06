// The board a compile without a target is made for, and the one-line board
// parameter text through which the project reads it.
#pragma once

#include <string_view>

#include "platform/types.h"

inline constexpr int kBoardDescriptionSize = 256;

struct TargetlessBoard {
  i32 boardType = 0;    // board ID
  i32 cpuId = 0;
  i32 crystalHz = 0;    // crystal frequency in Hz
  i32 ramKBytes = 0;
  i32 flashKBytes = 0;
  char description[kBoardDescriptionSize] = {};
};

extern TargetlessBoard gTargetlessBoard;

// Reads "type:cpu:MHz:ram:flash" (hexadecimal type, "0x" optional; decimal
// cpu, ram and flash; a real number of MHz). Exactly one character after each
// number separates it from the next, whatever it is. Each value is stored as
// soon as it is read; at the first field without a number, prints
// "RTI PARAMETERS ERROR: <field>" on standard output and returns false.
bool parseTargetlessBoard(std::string_view text, TargetlessBoard& board);

// The crystal frequency as the board parameter text holds it: MHz with four
// decimals ("29.4912"), whatever the locale.
void FormatCrystalMHz(i32 hz, char* buffer, int size);

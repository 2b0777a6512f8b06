// Packed positions of the text panes.
//
// Text position: line (from 0) in the high 16 bits, byte offset in the line
// (from 0) in the low 16 bits, compared as a signed number; -1 is no position
// or, as the end of a range, the end of the window.
// Screen position: screen line (text line + 1) and screen column (from 1, tabs
// expanded), packed the same way.
#pragma once

#include "platform/types.h"

inline constexpr i32 kNoPosition = -1;

constexpr i32 PackPosition(int line, int column) {
  return static_cast<i32>((static_cast<u32>(line) << 16) | (static_cast<u32>(column) & 0xFFFFu));
}
constexpr int PositionLine(i32 pos) { return pos >> 16; }
constexpr int PositionColumn(i32 pos) { return pos & 0xFFFF; }

// Scroll codes of the panes' scroll handlers.
enum ScrollCode : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
  kScrollTop = 6,
  kScrollBottom = 7,
  kScrollEnd = 8,
};

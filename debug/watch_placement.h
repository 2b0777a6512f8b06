// One watch placed in the board's watch code area, which is used like a
// stack: the expression compiled to start at the area's top, the code written
// there and registered in the board's next slot.
#pragma once

#include <string>

#include "debug/watch_ports.h"

enum class WatchPlaced : u8 {
  kPlaced,
  kNoRoom,       // the code does not fit the rest of the area
  kNotCompiled,  // the error text says why (also code longer than one watch holds)
};

struct WatchPlacement {
  WatchPlaced outcome = WatchPlaced::kPlaced;
  std::string error;  // kNotCompiled: the compiler's text
  u16 codeLength = 0;
  bool usesFrame = false;  // the value depends on the frame of the function at scope
  ADDR24 scope = 0;
  bool inMain = false;  // compiled in main's scope: the stop lies in no debug function
};

// Compiles the expression in the scope of the stop at pc to run at top (bank
// 0) and, when it fits the area up to areaEnd, writes and registers it;
// nothing is sent otherwise.
WatchPlacement PlaceWatch(const std::string& expression, ADDR24 pc, u16 top, u16 areaEnd, WatchCompilerPort& compiler,
                          WatchBoardPort& board);

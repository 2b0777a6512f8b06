// The watch compile: the expression, wrapped into a call of the BIOS's watch
// entry dkDoWatchExpression, compiled by the compiler in the scope of the
// debug function that holds the stop (its header and declarations are read
// again from the program text for the layout of its frame), into watch code
// that hands the 10-byte result (size, type code, type modifiers, value) to
// the entry and returns.
#pragma once

#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

struct WatchCode {
  std::vector<u8> code;  // to be placed at the code start given
  // 1: the value does not depend on the frame of a function; 2: it does (the
  // function's, which starts at scope).
  i16 result = 0;
  ADDR24 scope = 0;
  // The stop lies in no debug function: compiled in main's scope.
  bool inMain = false;
};

// The longest watch expression: what the watch dialog and the watch file hold.
inline constexpr int kMaxWatchTextLength = 255;

// The code for the expression at codeStart, in the scope of the code at pc
// (main's when no debug function holds it). A text longer than
// kMaxWatchTextLength, the compiler's first diagnostic, no function to compile
// in, or no code are an xWatch with its text.
WatchCode CompileWatchExpression(const char* expression, ADDR24 pc, ADDR24 codeStart);

// The code start of the debug function that holds pc, or -1.
i64 WatchFunctionAt(ADDR24 pc);

// A statement starts at pc: the watch code's frame offsets (those of the
// function's statements) hold there.
bool WatchFrameKnownAt(ADDR24 pc);

// The watch compile: code that evaluates a watch expression on the board and
// hands its 10-byte result (type code, type modifiers, value) to the BIOS's
// watch entry dkDoWatchExpression, then returns. Built from the tables of the
// last program compile: a name of the function that holds the stop (its
// parameters and variables, from the stack pointer the program stopped with),
// else a name of the program's static storage. Variables of every type are
// watched, arrays and functions as their addresses.
#pragma once

#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

enum class WatchCompileStatus : u8 {
  kCompiled,
  kUnknownName,   // not a name of the function or of the program's static storage
  kNotAName,      // the expression is not a plain name
  kNoWatchEntry,  // the BIOS has no dkDoWatchExpression
};

struct WatchCode {
  WatchCompileStatus status = WatchCompileStatus::kNotAName;
  std::vector<u8> code;
  // 1: the value does not depend on the frame of a function; 2: it does (the
  // function's, which starts at scope).
  i16 result = 0;
  ADDR24 scope = 0;
};

// The code for the expression in the scope of the code at pc; it runs from
// any address (the board calls it with the stopped program's registers).
WatchCode CompileWatchExpression(const char* expression, ADDR24 pc);

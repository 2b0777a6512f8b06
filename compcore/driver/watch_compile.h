// The watch compile: code that evaluates a watch expression on the board and
// hands its 10-byte result (type code, type modifiers, value) to the BIOS's
// watch entry dkDoWatchExpression, then returns. Built from the tables of the
// last program compile. Names of the program's static storage are watched
// (variables of every type, arrays and functions as their addresses); a name
// local to a function is not known once its compile ended.
#pragma once

#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

enum class WatchCompileStatus : u8 {
  kCompiled,
  kUnknownName,   // not a name of the program's static storage
  kNotAName,      // the expression is not a plain name
  kNoWatchEntry,  // the BIOS has no dkDoWatchExpression
};

struct WatchCode {
  WatchCompileStatus status = WatchCompileStatus::kNotAName;
  std::vector<u8> code;
  // 1: the value does not depend on the frame of a function.
  i16 result = 0;
};

// The code for the expression, to run at codeStart (it holds no absolute
// address of its own).
WatchCode CompileWatchExpression(const char* expression);

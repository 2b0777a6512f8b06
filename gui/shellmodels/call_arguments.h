// The arguments of a call written after a function's name in a pane: read up
// to the call's closing parenthesis, nested parentheses, strings, character
// constants and comments kept whole inside their argument.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class PaneModel;

struct CallArguments {
  bool callFound = false;  // a '(' followed the name
  std::vector<std::string> arguments;
  // Where the call's text ends: after its ')', else at the last ',' read
  // (the name's end when none).
  i32 end = 0;
};

// Reads the call that follows the word ending at wordEnd: blanks and line
// ends may stand before its '('. Arguments keep their characters as written
// (blanks, line feeds and comments included) without the ',' or ')' that
// ends them. A first argument counts only when it holds a non-blank or was
// ended by a ','. When the text ends inside the call, the argument being
// read counts empty.
CallArguments ReadCallArguments(PaneModel& pane, i32 wordEnd);

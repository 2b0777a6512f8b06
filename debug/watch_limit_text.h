// What a user is told when the board takes no more watches.
#pragma once

#include <string>

// The board's limit is named when it is below the debugger options' Max
// Watch Expressions (raising the option would not help); otherwise the text
// sends the user to the option.
std::string WatchLimitText(int boardLimit);

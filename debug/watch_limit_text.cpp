/*
 * A board limit of zero or less, or one not below the option, gets the general advice to remove a
 * watch or raise the option.
 */
#include "debug/watch_limit_text.h"

#include "compcore/project/project_live_options.h"

std::string WatchLimitText(int boardLimit) {
  if (boardLimit > 0 && boardLimit < static_cast<int>(gMaxWatchExpressions))
    return "Cannot add any more watches.  The board takes no more than " + std::to_string(boardLimit) + ".";
  return "Cannot add any more watches.  Remove a watch, or increase the number of watches supported in the debugger "
         "options";
}

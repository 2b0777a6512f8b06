// A request of the data windows and their dialogs to the board: a link
// failure in it ends the debug session (false), once the outermost request
// is done. Without one, the work asks the board directly.
#pragma once

#include <functional>

using BoardRequest = std::function<bool(const std::function<void()>& work)>;

inline bool RunBoardRequest(const BoardRequest& request, const std::function<void()>& work) {
  if (request) return request(work);
  work();
  return true;
}

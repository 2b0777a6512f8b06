// What the watch compile knows of a function's own names: while a program is
// compiled, each statement's start records the names local to the function
// (with where an automatic one lies from the stack pointer at a statement),
// kept by function once its compile ended.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

struct WatchLocal {
  std::string name;
  i16 type = 0;
  i32 modifiers = 0;
  bool automatic = false;  // on the stack: spOffset; else at address
  i16 spOffset = 0;
  ADDR24 address = 0;
};

// Registers the recording with the statement checkpoints (once).
void RegisterWatchScopeRecording();
// The function whose statements surround the stop at pc, with the address of
// its first statement; false when none does.
bool WatchScopeAt(ADDR24 pc, std::string* function, ADDR24* start);
// The function's recorded name, or null.
const WatchLocal* FindWatchLocal(const std::string& function, const std::string& name);

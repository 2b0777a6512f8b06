// The poll timer of a debug session, without a clock: it ticks every
// kPollTickMs while the program runs; at each tick a stop the board has
// reported is shown, and every interval of ticks the link is asked whether
// the board still answers. An interval shorter than a tick still polls at
// every tick, and lowering the interval below the ticks already counted
// polls at the next tick.
#pragma once

#include "platform/types.h"

inline constexpr int kPollTickMs = 70;

// The ticks between two link checks for an interval in milliseconds (at
// least 1).
int PollTicks(i32 intervalMs);

class PollCounter {
 public:
  void SetInterval(i32 intervalMs) { ticks_ = PollTicks(intervalMs); }
  // One tick; true when the link is to be checked now.
  bool Tick();
  void Restart() { count_ = 0; }
  int ticks() const { return ticks_; }

 private:
  int ticks_ = 1;
  int count_ = 0;
};

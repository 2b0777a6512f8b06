/*
 * Turns an interval into whole ticks, rounding down (200 ms gives 2), and counts up to them.
 */
#include "gui/app/poll_timer.h"

int PollTicks(i32 intervalMs) {
  const i32 ticks = intervalMs / kPollTickMs;
  return ticks < 1 ? 1 : static_cast<int>(ticks);
}

bool PollCounter::Tick() {
  if (++count_ < ticks_) return false;
  count_ = 0;
  return true;
}

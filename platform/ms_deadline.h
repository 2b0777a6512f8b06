// Deadlines on the millisecond clock of platform/clock.h. A clock may tick
// coarsely (the test clock can act as one): a deadline's duration is then
// rounded to the nearest whole number of ticks, so that a wait lasts what the
// clock can measure.
#pragma once

#include "platform/types.h"

class MsDeadline {
 public:
  // Sets the duration (rounded to the clock's tick) and clears the deadline.
  void Init(i32 durationMs);
  // The deadline: now plus the duration (never 0, which means not started).
  void Start();
  // True once the deadline is reached; the clock's wrap-around is harmless.
  bool Expired() const;
  bool Started() const { return deadline_ != 0; }
  i32 duration() const { return duration_; }

 private:
  i32 duration_ = 0;
  i32 deadline_ = 0;
};

// The clock's tick in milliseconds: 1 for the real clock.
i32 ClockTickMs();
// Replaces the tick (tests); 0 or less goes back to the real clock's.
void SetClockTickForTesting(i32 tickMs);

// A clock that tests move by hand: while one exists, NowMs() reads it (and,
// when given a tick, deadlines round to it). One at a time; the real clock
// comes back when it goes.
#pragma once

#include "platform/types.h"

class TestClock {
 public:
  explicit TestClock(i32 startMs = 1000, i32 tickMs = 0);
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  i32 now() const { return now_; }
  void Set(i32 ms) { now_ = ms; }
  // Moves the clock on, wrapping in 32 bits as the real one does.
  void Advance(i32 ms) { now_ = static_cast<i32>(static_cast<u32>(now_) + static_cast<u32>(ms)); }

 private:
  static i32 Read();
  i32 now_;
};

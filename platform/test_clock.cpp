/*
 * Points the platform's clock hook at a static reader, which finds the newest clock through one
 * shared pointer.
 */
#include "platform/test_clock.h"

#include "platform/clock.h"
#include "platform/ms_deadline.h"

namespace {
TestClock* gCurrent = nullptr;
}  // namespace

TestClock::TestClock(i32 startMs, i32 tickMs) : now_(startMs) {
  gCurrent = this;
  SetClockForTesting(&TestClock::Read);
  SetClockTickForTesting(tickMs);
}

TestClock::~TestClock() {
  // A clock already replaced by a newer one leaves the hooks alone.
  if (gCurrent == this) {
    gCurrent = nullptr;
    SetClockForTesting(nullptr);
    SetClockTickForTesting(0);
  }
}

i32 TestClock::Read() { return gCurrent != nullptr ? gCurrent->now_ : 0; }

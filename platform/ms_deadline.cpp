/*
 * Computes deadlines in wrapping 32-bit milliseconds: Init sets the duration, Start adds it to the
 * current time, and Expired looks at the sign of the difference.
 */
#include "platform/ms_deadline.h"

#include "platform/clock.h"

namespace {
i32 gTickOverride = 0;
}  // namespace

i32 ClockTickMs() { return gTickOverride > 0 ? gTickOverride : 1; }

void SetClockTickForTesting(i32 tickMs) { gTickOverride = tickMs > 0 ? tickMs : 0; }

void MsDeadline::Init(i32 durationMs) {
  const i32 tick = ClockTickMs();
  // With a tick of 10, 14 becomes 10 and 15 becomes 20.
  duration_ = tick == 1 ? durationMs : (durationMs + tick / 2) / tick * tick;
  deadline_ = 0;
}

void MsDeadline::Start() {
  deadline_ = static_cast<i32>(static_cast<u32>(NowMs()) + static_cast<u32>(duration_));
  if (deadline_ == 0) deadline_ = 1;
}

bool MsDeadline::Expired() const {
  // The sign is right while the two times lie less than 2^31 ms apart.
  return static_cast<i32>(static_cast<u32>(deadline_) - static_cast<u32>(NowMs())) <= 0;
}

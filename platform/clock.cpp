/*
 * Reads milliseconds from the steady clock, or from a replacement function while one is set.
 */
#include "platform/clock.h"

#include <chrono>

namespace {
i32 (*gClockOverride)() = nullptr;
}

i32 NowMs() {
  if (gClockOverride != nullptr) return gClockOverride();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  // Going through u32 keeps the low 32 bits: 2147483648 becomes -2147483648.
  return static_cast<i32>(static_cast<u32>(ms));
}

void SetClockForTesting(i32 (*clock)()) { gClockOverride = clock; }

// The millisecond clock used for time stamps.
#pragma once

#include "platform/types.h"

// Milliseconds from a monotonic clock, wrapping in 32 bits.
i32 NowMs();

// Replaces the clock (tests); null restores the real one.
void SetClockForTesting(i32 (*clock)());

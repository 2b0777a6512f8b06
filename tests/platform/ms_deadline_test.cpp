#include "platform/ms_deadline.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/test_clock.h"

namespace {

// A coarse clock rounds a duration to whole ticks; the real one keeps it.
TEST(MsDeadline, DurationsRoundToTheClocksTick) {
  struct Case {
    i32 tick, duration, expected;
  } cases[] = {{55, 30, 55}, {55, 20, 0}, {55, 82, 55}, {55, 83, 110}, {55, 0, 0}, {0, 30, 30}, {0, 1, 1}};
  for (const Case& c : cases) {
    TestClock clock(1000, c.tick);
    MsDeadline d;
    d.Init(c.duration);
    EXPECT_EQ(d.duration(), c.expected) << c.tick << " " << c.duration;
    EXPECT_FALSE(d.Started());
  }
}

// Expiry is a signed difference: it holds across the clock's wrap-around. A
// deadline that would land on 0 (not started) is moved on to 1.
TEST(MsDeadline, ExpiresOnTimeAcrossTheWrapAround) {
  for (i32 start : {1000, 0x7FFFFFF0, -20}) {
    TestClock clock(start);
    MsDeadline d;
    d.Init(40);
    d.Start();
    EXPECT_TRUE(d.Started());
    clock.Advance(39);
    EXPECT_FALSE(d.Expired()) << start;
    clock.Advance(1);
    EXPECT_TRUE(d.Expired()) << start;
  }
  TestClock clock(-40);
  MsDeadline zero;
  zero.Init(40);
  zero.Start();
  EXPECT_TRUE(zero.Started());
  clock.Advance(40);
  EXPECT_FALSE(zero.Expired());
  clock.Advance(1);
  EXPECT_TRUE(zero.Expired());
}

TEST(MsDeadline, TheTestClockGivesTheRealClockBack) {
  {
    TestClock clock(5, 55);
    EXPECT_EQ(NowMs(), 5);
    EXPECT_EQ(ClockTickMs(), 55);
  }
  EXPECT_EQ(ClockTickMs(), 1);
  const i32 a = NowMs();
  const i32 b = NowMs();
  EXPECT_GE(static_cast<i32>(static_cast<u32>(b) - static_cast<u32>(a)), 0);
}

}  // namespace

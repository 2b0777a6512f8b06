#include "gui/app/poll_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(PollTimer, IntervalsInTicks) {
  const std::pair<i32, int> cases[] = {{3000, 42}, {30000, 428}, {140, 2}, {70, 1}, {69, 1}, {0, 1}, {-5, 1}};
  for (auto [ms, ticks] : cases) EXPECT_EQ(PollTicks(ms), ticks) << ms;
}

// A check every interval of ticks; an interval lowered below the ticks
// already counted checks at the next tick instead of never.
TEST(PollTimer, ChecksEveryIntervalAndAfterALoweredOne) {
  PollCounter counter;
  counter.SetInterval(3 * kPollTickMs);
  std::string seen;
  for (int i = 0; i < 7; ++i) seen += counter.Tick() ? 'P' : '.';
  EXPECT_EQ(seen, "..P..P.");
  counter.Tick();  // two counted now
  counter.SetInterval(kPollTickMs);
  EXPECT_TRUE(counter.Tick());
  counter.SetInterval(10);  // under one tick: every tick
  EXPECT_TRUE(counter.Tick());
  EXPECT_TRUE(counter.Tick());
}

}  // namespace

// The spins of the option dialogs: a value rounded to its step (linear) or up
// to its power (logarithmic) as the dialog opens, the arrows to both ends.
#include "gui/optionmodels/range_spin.h"

#include <gtest/gtest.h>

#include "gui/optionmodels/debugger_options_model.h"
#include "gui/optionmodels/memory_options_model.h"

namespace {

TEST(RangeSpin, AValueOpensAtItsPlace) {
  struct Case {
    SpinRange range;
    u16 value;
    u16 shown;
  } cases[] = {
      {kAuxStackRange, 0xD5, 0xD0},         {kAuxStackRange, 0x4000, 0x4000}, {kUserStackRange, 0xFFFF, 0xFF00},
      {kHeapRange, 0, 0},                   {kBreakpointSpinRange, 10, 16},   {kBreakpointSpinRange, 8, 8},
      {kBreakpointSpinRange, 1, 1},         {kBreakpointSpinRange, 0, 1},     {kBreakpointSpinRange, 300, 256},
      {kWatchSpinRange, 17, 17},            {kWatchSpinRange, 999, 256},
  };
  for (const Case& c : cases) EXPECT_EQ(RangeSpin(c.range, c.value).value(), c.shown) << c.value;
}

TEST(RangeSpin, TheArrowsReachBothEndsAndStopThere) {
  RangeSpin heap(kHeapRange, 0x200);
  for (int i = 0; i < 5; ++i) heap.LineDown();
  EXPECT_EQ(heap.value(), 0);
  heap.LineDown();
  EXPECT_EQ(heap.value(), 0);
  RangeSpin stack(kUserStackRange, 0xFE00);
  stack.LineUp();
  stack.LineUp();
  EXPECT_EQ(stack.value(), 0xFF00);

  // The breakpoint limit steps through the powers of two.
  RangeSpin breakpoints(kBreakpointSpinRange, 1);
  std::vector<u16> seen;
  for (int i = 0; i < 10; ++i) {
    seen.push_back(breakpoints.value());
    breakpoints.LineUp();
  }
  EXPECT_EQ(seen, (std::vector<u16>{1, 2, 4, 8, 16, 32, 64, 128, 256, 256}));
}

}  // namespace

// The board's tick as the program runner and the simulated board take it:
// entered like an interrupt when the processor lets interrupts in, else left
// pending with nothing changed.
#include <gtest/gtest.h>

#include "sim/board_hooks.h"
#include "tests/sim/machine.h"

namespace {

class TickEntryTest : public testing::TestWithParam<CpuKind> {};

TEST_P(TickEntryTest, EntersTheTickOnlyWhenInterruptsAreLetIn) {
  Machine m(GetParam());
  bool quendle = GetParam() == CpuKind::Quendle;
  BiosHooks hooks;
  hooks.tick = 0x0456;
  SimRegisters& r = m.r();
  r.pc = 0x1234;
  r.sp = kStackTop;
  // Held off: the Quendle at priority 1, the Z180 with interrupts disabled.
  r.ip = 0x01;
  r.iff1 = r.iff2 = false;
  EXPECT_FALSE(EnterTick(m.cpu, hooks));
  EXPECT_EQ(r.pc, 0x1234);
  EXPECT_EQ(r.sp, kStackTop);
  EXPECT_EQ(r.ip, 0x01);
  // Let in: the return address pushed, the tick entered, interrupts held.
  r.ip = quendle ? 0x00 : 0x01;
  r.iff1 = r.iff2 = true;
  EXPECT_TRUE(EnterTick(m.cpu, hooks));
  EXPECT_EQ(r.pc, 0x0456);
  EXPECT_EQ(r.sp, kStackTop - 2);
  EXPECT_EQ(m.word(kStackTop - 2), 0x1234);
  if (quendle) {
    EXPECT_EQ(r.ip, 0x01) << "the priority raised to 1, the old one kept below it";
  } else {
    EXPECT_FALSE(r.iff1);
    EXPECT_FALSE(r.iff2);
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, TickEntryTest, testing::Values(CpuKind::Quendle, CpuKind::Z180));

}  // namespace

// Slice routines, run in the emulator inside a slice written as compiled code
// lays it out (the three words pushed, the entry and its leave jump, a body
// with yield, waitfor and abort, the exit and the leave point), and the
// waitfordone header.
#include <gtest/gtest.h>

#include "tests/target/rt_runner.h"

namespace {

constexpr u16 kBuffer = 0x9200, kSize = 0x40, kState = kBuffer + 6;
constexpr u16 kCounters = 0x9000, kWaitFlag = 0x9080, kAbortFlag = 0x9081, kKept = 0x9082;

std::string N(u16 v) { return std::to_string(v); }

std::vector<std::string> Program() {
  auto step = [](int i) { return "ld hl," + N(kCounters) + "+" + std::to_string(i) + " $ inc (hl)"; };
  const std::string state = "ld hl," + N(kState);
  return {
      "init_slices:: call funcblk_init $ dw " + N(kState) + " $ db 2 $ dw 0 $ db 0 $ ret",
      // The resume record of HL with its status byte in the state block DE.
      "wrecord:: push de $ inc de $ ld a,l $ ld (de),a $ inc de $ ld a,h $ ld (de),a $ inc de $ xor a",
      "      ld (de),a $ inc de $ ld a,h $ xor l $ ld (de),a $ inc de $ ld a,1 $ ld (de),a $ pop de $ ret",
      "slice_pass:: ld hl," + N(kBuffer) + " $ push hl $ ld hl," + N(kSize) + " $ push hl $ ld hl,5 $ push hl",
      "      call __slice_entry $ jp slice_leave",
      "      " + step(0),
      "      " + state + " $ call __slice_yield",
      "      " + step(1),
      "      ld hl,slice_w $ ld de," + N(kState) + " $ call wrecord",  // waitfor(flag)
      "slice_w: ld a,(" + N(kWaitFlag) + ") $ or a $ jr nz,slice_go $ " + state + " $ call __slice_waitfor",
      "slice_go: " + step(2),
      // A value on the slice's own stack lives through a yield.
      "      ld hl,1234h $ push hl $ " + state + " $ call __slice_yield $ pop hl $ ld (" + N(kKept) + "),hl",
      "      ld a,(" + N(kAbortFlag) + ") $ or a $ jr z,slice_na $ " + state + " $ call __slice_abort",
      "slice_na: " + step(3),
      "      " + state + " $ ld b,2 $ call __slice_exit",
      "slice_leave: ret",
  };
}

class SliceRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    auto& r = runners[GetParam()];
    if (!r) r = std::make_unique<RtRunner>(GetParam(), std::vector<std::string>{"__wfdheader"}, Program());
    return *r;
  }
  Machine& M() { return Runner().machine(); }
  void SetUp() override {
    for (u16 a = kBuffer; a < kBuffer + kSize; ++a) M().cpu.WriteLogical(a, 0x5A);
    for (u16 a = kCounters; a < kKept + 2; ++a) M().cpu.WriteLogical(a, 0);
    M().cpu.WriteLogical(kBuffer + 2, 0);  // not suspended
    M().cpu.WriteLogical(kBuffer + 3, 0);
    ASSERT_TRUE(Runner().Call("init_slices", {}).Returned());
  }
  // One pass through the slice; the counts of its four steps after it.
  std::vector<int> Pass() {
    RtOutcome o = Runner().Call("slice_pass", {.hl = 0x1111});
    EXPECT_TRUE(o.Returned()) << "stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.Popped(), 0) << "the caller's stack as it was";
    EXPECT_EQ(o.after.ix, o.before.ix);
    const u16 sliceSp = M().word(kBuffer + 2);
    EXPECT_TRUE(sliceSp == 0 || (sliceSp > kState + 13 && sliceSp <= kBuffer + kSize)) << sliceSp;
    std::vector<int> counts;
    for (u16 i = 0; i < 4; ++i) counts.push_back(M().cpu.ReadLogical(static_cast<u16>(kCounters + i)));
    return counts;
  }
  using V = std::vector<int>;
};

TEST_P(SliceRoutines, YieldAndWaitforGoOnWhereTheSliceStoppedOnItsOwnStack) {
  EXPECT_EQ(Pass(), (V{1, 0, 0, 0}));  // up to the yield
  EXPECT_EQ(M().word(kBuffer + 12), 5) << "the ticks";
  EXPECT_EQ(Pass(), (V{1, 1, 0, 0}));  // up to the waitfor
  EXPECT_EQ(Pass(), (V{1, 1, 0, 0}));  // the condition tested again, still false
  M().cpu.WriteLogical(kWaitFlag, 1);
  EXPECT_EQ(Pass(), (V{1, 1, 1, 0}));  // past it, up to the yield with a word pushed
  EXPECT_EQ(Pass(), (V{1, 1, 1, 1}));  // to the end
  EXPECT_EQ(M().word(kKept), 0x1234);
  EXPECT_EQ(M().word(kBuffer + 2), 0) << "the next pass at the top";
  EXPECT_EQ(Pass(), (V{2, 1, 1, 1}));
}

TEST_P(SliceRoutines, AbortEndsThePassAndTheNextStartsAtTheTop) {
  M().cpu.WriteLogical(kWaitFlag, 1);
  M().cpu.WriteLogical(kAbortFlag, 1);
  EXPECT_EQ(Pass(), (V{1, 0, 0, 0}));
  EXPECT_EQ(Pass(), (V{1, 1, 1, 0}));
  EXPECT_EQ(Pass(), (V{1, 1, 1, 0}));  // aborted before the last step
  EXPECT_EQ(M().cpu.ReadLogical(kState) & 0x40, 0x40) << "still on";
  EXPECT_EQ(Pass(), (V{2, 1, 1, 0}));
}

TEST_P(SliceRoutines, AnOffSliceLeavesAtOnce) {
  M().cpu.WriteLogical(kState, 0);
  EXPECT_EQ(Pass(), (V{0, 0, 0, 0}));
  EXPECT_EQ(Pass(), (V{0, 0, 0, 0}));
}

TEST_P(SliceRoutines, WaitfordoneHeaderFreesTheBusyBytesAndStartsTheCalls) {
  constexpr u16 kBusy = 0x9300, kBlock = 0x9320;
  for (u16 a = kBusy; a < kBusy + 4; ++a) M().cpu.WriteLogical(a, 0x11);
  M().cpu.WriteLogical(kBlock, 0xE3);
  M().cpu.WriteLogical(kBlock + 10, 0x55);
  for (u16 count : {u16{0}, u16{3}}) {
    RtOutcome o = Runner().Call("__wfdheader", {.hl = kBlock, .de = 0x2222, .bc = 0x3333}, {count, kBusy});
    ASSERT_TRUE(o.Returned()) << count;
    EXPECT_EQ(o.Popped(), 4);
    ExpectKept(Routine("__wfdheader"), o, "header");
    for (u16 i = 0; i < 4; ++i) EXPECT_EQ(M().cpu.ReadLogical(kBusy + i), i < count ? 0xFF : 0x11) << count << " " << i;
    EXPECT_EQ(M().cpu.ReadLogical(kBlock), 0xC3) << "bit 5 clear, bit 7 set (the calls start)";
    EXPECT_EQ(M().cpu.ReadLogical(kBlock + 10), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothCpus, SliceRoutines, ::testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const auto& info) { return std::string(CpuKindName(info.param)); });

}  // namespace

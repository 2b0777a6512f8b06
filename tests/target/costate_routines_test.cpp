// Costatement routines, run in the emulator inside costatements written as
// compiled code lays them out: entry, a body with yield, waitfor and abort
// that store resume records, the exit and the leave point.
#include <gtest/gtest.h>

#include "tests/target/rt_runner.h"

namespace {

constexpr u16 kOnBlock = 0x9100, kOffBlock = 0x9120;  // started on (mode 2) and off (mode 3)
constexpr u16 kWaitFlag = 0x9080, kAbortFlag = 0x9081;

// Counters of the four steps of a costatement's body at base .. base+3.
u16 Counters(u16 block) { return block == kOnBlock ? 0x9000 : 0x9010; }

std::vector<std::string> Costatement(const std::string& name, u16 block, int exitMode) {
  std::string b = std::to_string(block), c = std::to_string(Counters(block));
  auto step = [&c](int i) { return "ld hl," + c + "+" + std::to_string(i) + " $ inc (hl)"; };
  return {
      name + ":: ld hl," + b + " $ call funcblk_entry $ jp z," + name + "_leave",
      "      " + step(0),
      "      ld hl," + name + "_y $ ld de," + b + " $ xor a $ call record $ jp " + name + "_leave",  // yield
      name + "_y: " + step(1),
      "      ld hl," + name + "_w $ ld de," + b + " $ ld a,1 $ call record",  // waitfor(flag)
      name + "_w: ld a,(" + std::to_string(kWaitFlag) + ") $ or a $ jr nz," + name + "_go $ xor a $ jp " + name +
          "_leave",
      name + "_go: " + step(2),
      "      ld a,(" + std::to_string(kAbortFlag) + ") $ or a $ jp nz," + name + "_fba",  // abort
      "      " + step(3),
      name + "_fba: ld hl," + b + " $ ld b," + std::to_string(exitMode) + " $ call funcblk_exit",
      name + "_leave: ret",
  };
}

std::vector<std::string> Program() {
  std::vector<std::string> lines = {
      "init_all:: call funcblk_init $ dw " + std::to_string(kOnBlock) + " $ db 2 $ dw " + std::to_string(kOffBlock) +
          " $ db 3 $ dw 0 $ db 0 $ ret",
      // The resume record of HL in the state block DE, with the status byte when A is 1.
      "record:: push de $ ld b,a $ inc de $ ld a,l $ ld (de),a $ inc de $ ld a,h $ ld (de),a $ inc de $ xor a",
      "      ld (de),a $ inc de $ ld a,h $ xor l $ ld (de),a $ inc de $ ld a,b $ or a $ jr z,record_end",
      "      ld (de),a",
      "record_end: pop de $ ret",
  };
  for (const auto& more : {Costatement("co_on", kOnBlock, 2), Costatement("co_off", kOffBlock, 3)}) {
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

class CostateRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    auto& r = runners[GetParam()];
    if (!r) r = std::make_unique<RtRunner>(GetParam(), std::vector<std::string>{}, Program());
    return *r;
  }
  Machine& M() { return Runner().machine(); }
  void SetUp() override {
    for (u16 a = 0x9000; a < 0x9140; ++a) M().cpu.WriteLogical(a, 0x5A);  // garbage before the start-up
    M().cpu.WriteLogical(kWaitFlag, 0);
    M().cpu.WriteLogical(kAbortFlag, 0);
    for (u16 a = 0x9000; a < 0x9014; ++a) M().cpu.WriteLogical(a, 0);
    RtOutcome o = Runner().Call("init_all", {.hl = 0x1111, .de = 0x2222, .bc = 0x3333});
    ASSERT_TRUE(o.Returned()) << "init stopped at " << o.pc;
    ExpectKept(Routine("funcblk_init"), o, "init");
  }
  // One pass through the costatement; the counts of its four steps after it.
  std::vector<int> Pass(const std::string& name, u16 block) {
    RtOutcome o = Runner().Call(name, {.hl = 0x1111});
    EXPECT_TRUE(o.Returned()) << name << " stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.Popped(), 0) << name;
    EXPECT_EQ(o.after.ix, o.before.ix) << name;
    EXPECT_EQ(o.after.iy, o.before.iy) << name;
    std::vector<int> counts;
    for (u16 i = 0; i < 4; ++i) counts.push_back(M().cpu.ReadLogical(static_cast<u16>(Counters(block) + i)));
    return counts;
  }
  using V = std::vector<int>;
};

TEST_P(CostateRoutines, StartUpTableSetsEachCostatementOnOrOffAtItsTop) {
  EXPECT_EQ(M().cpu.ReadLogical(kOnBlock) & 0x40, 0x40);
  EXPECT_EQ(M().cpu.ReadLogical(kOffBlock) & 0x40, 0);
  for (u16 block : {kOnBlock, kOffBlock}) {
    EXPECT_EQ(M().cpu.ReadLogical(static_cast<u16>(block + 4)), 0xFF) << "no valid resume record";
    EXPECT_EQ(M().cpu.ReadLogical(static_cast<u16>(block + 5)), 0) << "not waiting";
  }
}

TEST_P(CostateRoutines, YieldAndWaitforResumeWhereTheyLeftOff) {
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{1, 0, 0, 0}));  // up to the yield
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{1, 1, 0, 0}));  // on after it, up to the waitfor
  EXPECT_EQ(M().cpu.ReadLogical(kOnBlock + 5), 1) << "the waitfor's status byte";
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{1, 1, 0, 0}));  // still waiting
  M().cpu.WriteLogical(kWaitFlag, 1);
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{1, 1, 1, 1}));  // to the end: on again, at the top
  EXPECT_EQ(M().cpu.ReadLogical(kOnBlock) & 0x40, 0x40);
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{2, 1, 1, 1}));
}

TEST_P(CostateRoutines, AnOffCostatementIsSkippedAndEndsOffWithExitModeThree) {
  EXPECT_EQ(Pass("co_off", kOffBlock), (V{0, 0, 0, 0}));
  RtOutcome o = Runner().Call("funcblk_exit", {.hl = kOffBlock, .de = 0x2222, .bc = 0x0233});  // B = 2: on
  ASSERT_TRUE(o.Returned());
  ExpectKept(Routine("funcblk_exit"), o, "on");
  M().cpu.WriteLogical(kWaitFlag, 1);
  EXPECT_EQ(Pass("co_off", kOffBlock), (V{1, 0, 0, 0}));
  EXPECT_EQ(Pass("co_off", kOffBlock), (V{1, 1, 1, 1}));  // ends with B = 3: off
  EXPECT_EQ(M().cpu.ReadLogical(kOffBlock) & 0x40, 0);
  EXPECT_EQ(Pass("co_off", kOffBlock), (V{1, 1, 1, 1}));
}

TEST_P(CostateRoutines, AbortEndsTheBodyAndTheNextPassStartsAtTheTop) {
  M().cpu.WriteLogical(kWaitFlag, 1);
  M().cpu.WriteLogical(kAbortFlag, 1);
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{1, 0, 0, 0}));
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{1, 1, 1, 0}));  // aborted before the last step
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{2, 1, 1, 0}));
}

TEST_P(CostateRoutines, ARecordWhoseCheckByteFailsRestartsAtTheTop) {
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{1, 0, 0, 0}));
  M().cpu.WriteLogical(kOnBlock + 4, static_cast<u8>(M().cpu.ReadLogical(kOnBlock + 4) ^ 0x10));
  EXPECT_EQ(Pass("co_on", kOnBlock), (V{2, 0, 0, 0}));
}

TEST_P(CostateRoutines, EntryReportsInZAndGoesOnAtAValidRecord) {
  RtOutcome o = Runner().Call("funcblk_entry", {.hl = kOffBlock, .de = 0x2222, .bc = 0x3333});
  ASSERT_TRUE(o.Returned());
  EXPECT_NE(o.after.f() & kFlagZ, 0) << "off";
  ExpectKept(Routine("funcblk_entry"), o, "off");
  o = Runner().Call("funcblk_entry", {.hl = kOnBlock, .de = 0x2222, .bc = 0x3333});
  ASSERT_TRUE(o.Returned());
  EXPECT_EQ(o.after.f() & kFlagZ, 0) << "on, at the top";
  ExpectKept(Routine("funcblk_entry"), o, "top");
  // A record of 0300h, page 0: the routine goes there with its return address dropped.
  M().Load(0x0300, {0xEF});
  M().Load(kOnBlock + 1, {0x00, 0x03, 0x00, 0x03});
  o = Runner().Call("funcblk_entry", {.hl = kOnBlock, .de = 0x2222, .bc = 0x3333});
  EXPECT_EQ(o.stop, SimStop::Rst28);
  EXPECT_EQ(o.pc, 0x0300);
  EXPECT_EQ(o.Popped(), 0) << "the return address dropped";
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, CostateRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

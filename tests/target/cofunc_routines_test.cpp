// Cofunction routines, run in the emulator around a cofunction written as
// compiled code lays it out (descriptor, entry through cofprolog_, a body
// that yields once and then returns or aborts, the exit through cofepilog_),
// called the way a waitfordone calls it: the arguments (on its first pass),
// the call's index and the caller's state block pushed.
#include <gtest/gtest.h>

#include "tests/target/rt_runner.h"

namespace {

constexpr u16 kFrame = 0x9400, kLocals = 2, kParams = 4;
constexpr u16 kIx = kFrame + kLocals, kState = kIx + 4 + kParams + 2;
constexpr u16 kCounters = 0x9000, kAbortFlag = 0x9080, kSeenIx = 0x9082, kIxAfter = 0x9084;
constexpr u16 kCaller = 0x9500, kOther = 0x9520;  // the callers' state blocks
constexpr u16 kValueBC = 0xB00C, kValueDE = 0xD00E;

// A single-user cofunction: one parameter, no locals; its body counts, yields
// once and returns; an everytime block and an abandon block that count.
constexpr u16 kSFrame = 0x9600, kSIx = kSFrame, kSState = kSIx + 4 + 2 + 2;
constexpr u16 kSCounters = 0x9010, kEverytimes = 0x9012, kAbandons = 0x9013;
constexpr u16 kBusy = 0x9020;
// An indexed cofunction of two instances that returns at once, noting its IX.
constexpr u16 kIFrames = 0x9700, kIFrameSize = 19, kISeenIx = 0x9086;

std::string N(u16 v) { return std::to_string(v); }

// The room a root cofunction reserves after the caller's IX, and its drop at
// the exit with the descriptor and the everytime word: the caller's return
// stands where a bouncer's linkage would put it (5 bytes on the Quendle, 6 on
// the Z180).
std::string Room(CpuKind cpu) {
  return cpu == CpuKind::Z180 ? "dec sp $ dec sp $ dec sp $ dec sp" : "dec sp $ dec sp $ dec sp";
}
std::string Drop(CpuKind cpu) {
  return cpu == CpuKind::Z180 ? "pop bc $ pop bc $ pop bc $ pop bc" : "pop bc $ pop bc $ pop bc $ inc sp";
}

std::vector<std::string> SingleUserProgram(CpuKind cpu) {
  const std::string state = N(kSState);
  return {
      "scof_desc: db 1 $ dw 2 $ dw 0 $ dw " + N(kSIx),
      "scof_every: ld hl," + N(kEverytimes) + " $ inc (hl) $ ld iy,0 $ ret",
      "scof_abandon: ld (" + N(kSeenIx) + "),ix $ ld hl," + N(kAbandons) + " $ inc (hl) $ ret",
      "scof:: push ix $ " + Room(cpu) + " $ ld de,scof_every $ push de $ ld de,scof_desc $ push de",
      "      call scofprolog_ $ jp scof_exit",
      "      ld hl," + N(kSCounters) + " $ inc (hl)",
      "      ld hl,scof_r $ ld (" + state + "+1),hl $ xor a $ ld (" + state + "+3),a $ ld a,h $ xor l",
      "      ld (" + state + "+4),a $ xor a $ jp scof_exit",
      "scof_r: ld hl," + N(kSCounters) + "+1 $ inc (hl)",
      "      ld l,(ix+4) $ ld h,(ix+5) $ exx $ ld a,18h",
      "      ld hl," + state + " $ set 0,(hl) $ set 1,(hl)",
      "scof_exit: ld hl," + state + " $ call scofepilog_",
      "      " + Drop(cpu) + " $ pop ix $ ret",
      "scof_abandon_check:: ld hl," + N(kSIx) + " $ push hl $ ld hl,scof_abandon $ push hl $ ld hl,0 $ push hl",
      "      ld hl," + state + " $ push hl $ call __scofabandon $ pop bc $ pop bc $ pop bc $ pop bc $ ret",
      "icof_desc: db 2 $ dw 0 $ dw 0 $ dw " + N(kIFrames) + " $ dw " + N(kIFrames + kIFrameSize),
      "icof:: push ix $ " + Room(cpu) + " $ ld de,0 $ push de $ ld de,icof_desc $ push de",
      "      call cofprolog_ $ jp icof_exit",
      "      ld (" + N(kISeenIx) + "),ix $ exx $ ld a,18h",
      "icof_exit: push ix $ pop hl $ ld de,6 $ add hl,de $ call cofepilog_",
      "      " + Drop(cpu) + " $ pop ix $ ret",
  };
}

std::vector<std::string> Program(CpuKind cpu) {
  const std::string state = N(kState);
  return {
      "cof_desc: db 1 $ dw " + N(kParams) + " $ dw " + N(kLocals) + " $ dw " + N(kIx),
      "cof:: push ix $ " + Room(cpu) + " $ ld de,0 $ push de $ ld de,cof_desc $ push de",
      "      call cofprolog_ $ jp cof_exit",
      "      ld (" + N(kSeenIx) + "),ix $ ld hl," + N(kCounters) + " $ inc (hl)",
      // yield: the resume record (page 0, its check byte), A = 0
      "      ld hl,cof_r $ ld (" + state + "+1),hl $ xor a $ ld (" + state + "+3),a $ ld a,h $ xor l",
      "      ld (" + state + "+4),a $ xor a $ jp cof_exit",
      "cof_r: ld hl," + N(kCounters) + "+1 $ inc (hl)",
      "      ld a,(" + N(kAbortFlag) + ") $ or a $ jr z,cof_ret $ ld a,1 $ jp cof_exit",  // abort
      // return the sum of the two parameters
      "cof_ret: ld l,(ix+4) $ ld h,(ix+5) $ ld e,(ix+6) $ ld d,(ix+7) $ add hl,de",
      "      ld bc," + N(kValueBC) + " $ ld de," + N(kValueDE) + " $ exx $ ld a,18h",
      "      ld hl," + state + " $ set 0,(hl) $ set 1,(hl)",
      "cof_exit: ld hl," + state + " $ call cofepilog_ $ ld (" + N(kIxAfter) + "),ix",
      "      " + Drop(cpu) + " $ pop ix $ ret",
  };
}

class CofuncRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    auto& r = runners[GetParam()];
    if (!r) {
      std::vector<std::string> program = Program(GetParam());
      for (const std::string& line : SingleUserProgram(GetParam())) program.push_back(line);
      r = std::make_unique<RtRunner>(GetParam(), std::vector<std::string>{}, program);
    }
    return *r;
  }
  Machine& M() { return Runner().machine(); }
  u8 Byte(u16 address) { return M().cpu.ReadLogical(address); }
  void SetUp() override {
    for (u16 a = kFrame; a < kState + 13; ++a) M().cpu.WriteLogical(a, 0x5A);
    for (u16 a = kCounters; a < kCounters + 2; ++a) M().cpu.WriteLogical(a, 0);
    for (u16 a = kAbortFlag; a < kIxAfter + 2; ++a) M().cpu.WriteLogical(a, 0);
    for (u16 block : {kCaller, kOther}) M().cpu.WriteLogical(static_cast<u16>(block + 10), 0x55);
    for (u16 a = kSFrame; a < kSState + 13; ++a) M().cpu.WriteLogical(a, 0x5A);
    M().cpu.WriteLogical(kSState - 1, 0xFF);  // free, as the start-up leaves it
    for (u16 a = kSCounters; a <= kAbandons; ++a) M().cpu.WriteLogical(a, 0);
  }
  // One call of the single-user cofunction: its busy byte (FFh: the call
  // starts it, the argument pushed) and the caller's flags set first.
  RtOutcome CallSingle(u16 caller, u16 index, u8 busy, u16 argument = 0) {
    M().cpu.WriteLogical(static_cast<u16>(kBusy + index), busy);
    M().cpu.WriteLogical(caller, 0x20);
    std::vector<u16> stack = {caller, static_cast<u16>(kBusy + index), index};
    if (busy == 0xFF) stack.push_back(argument);
    RtOutcome o = Runner().Call("scof", {.hl = 0x1111, .de = 0x2222, .bc = 0x3333}, stack);
    EXPECT_TRUE(o.Returned()) << "stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.after.ix, o.before.ix) << "the caller's IX";
    EXPECT_EQ(o.after.af2() & kFlagC, 0) << "carry of F' clear";
    EXPECT_EQ(o.after.af2() >> 15, busy == 0xFF ? 0 : 1) << "bit 7 of A': no argument pushed";
    return o;
  }
  u8 Answer(const RtOutcome& o) { return static_cast<u8>((o.after.af2() >> 8) & 0x7F); }
  std::vector<int> SingleCounts() {
    return {Byte(kSCounters), Byte(kSCounters + 1), Byte(kEverytimes), Byte(kAbandons)};
  }
  // One call of the cofunction by the caller's state block, its flags set
  // first (bit 7: the waitfordone starts, the arguments pushed).
  RtOutcome Call(u16 caller, u8 flags, u16 index, const std::vector<u16>& arguments = {}) {
    M().cpu.WriteLogical(caller, flags);
    std::vector<u16> stack = {caller, index};
    stack.insert(stack.end(), arguments.begin(), arguments.end());
    RtOutcome o = Runner().Call("cof", {.hl = 0x1111, .de = 0x2222, .bc = 0x3333}, stack);
    EXPECT_TRUE(o.Returned()) << "stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.Popped(), 0) << "the caller drops what it pushed";
    EXPECT_EQ(o.after.ix, o.before.ix) << "the caller's IX";
    EXPECT_EQ(M().word(kIxAfter), kIx) << "IX at the instance's frame, kept by cofepilog_";
    EXPECT_EQ(o.after.af2() & kFlagC, 0) << "carry of F' clear";
    return o;
  }
  std::vector<int> Counts() { return {Byte(kCounters), Byte(kCounters + 1)}; }
  // The alternate pairs as they were before the call.
  void ExpectAltKept(const RtOutcome& o) {
    for (int pair : {kRegB, kRegD, kRegH}) EXPECT_EQ(o.after.AltPair(pair), o.before.AltPair(pair)) << pair;
  }
  using V = std::vector<int>;
};

TEST_P(CofuncRoutines, AStartingCallCopiesTheArgumentsAndRunsTheBodyAtTheFrame) {
  RtOutcome o = Call(kCaller, 0xA0, 2, {0x1234, 0x0042});
  EXPECT_EQ(Counts(), (V{1, 0})) << "the body up to its yield";
  EXPECT_EQ(M().word(kSeenIx), kIx);
  EXPECT_EQ(M().word(kIx), kCaller) << "the owner";
  EXPECT_EQ(Byte(kIx + 2), 2) << "its call index";
  EXPECT_EQ(Byte(kIx + 3), 0);
  EXPECT_EQ(M().word(kIx + 4), 0x1234) << "the first argument lowest";
  EXPECT_EQ(M().word(kIx + 6), 0x0042);
  EXPECT_EQ(M().word(kFrame), 0x5A5A) << "the locals untouched";
  EXPECT_EQ(Byte(kState), 0x40) << "running, not ended";
  // The yield: bit 5 of the caller cleared, AF' 1 (arguments pushed: bit 7 clear).
  EXPECT_EQ(Byte(kCaller), 0x80);
  EXPECT_EQ(Byte(kCaller + 10), 0x55) << "no result yet";
  EXPECT_EQ(o.after.af2() >> 8, 0x01);
  ExpectAltKept(o);
}

TEST_P(CofuncRoutines, TheNextPassResumesAndReturnsThenTheEndedInstanceAnswersTwo) {
  Call(kCaller, 0xA0, 2, {0x1234, 0x0042});
  RtOutcome o = Call(kCaller, 0x20, 2);
  EXPECT_EQ(Counts(), (V{1, 1})) << "on after the yield, not at the top";
  EXPECT_EQ(o.after.AltPair(kRegH), 0x1276) << "the value in HL'";
  EXPECT_EQ(o.after.AltPair(kRegB), kValueBC);
  EXPECT_EQ(o.after.AltPair(kRegD), kValueDE);
  EXPECT_EQ(o.after.af2() >> 8, 0x80) << "no arguments pushed, a value just returned";
  EXPECT_EQ(Byte(kCaller), 0x20) << "bit 5 kept";
  EXPECT_EQ(Byte(kCaller + 10), 2) << "the call's index";
  EXPECT_EQ(Byte(kState) & 0x03, 0x03) << "ended";
  // A further pass: nothing runs, nothing changes, AF' 1.
  o = Call(kCaller, 0x20, 2);
  EXPECT_EQ(Counts(), (V{1, 1}));
  EXPECT_EQ(o.after.af2() >> 8, 0x81);
  EXPECT_EQ(Byte(kCaller), 0x20);
  EXPECT_EQ(Byte(kCaller + 10), 2);
  ExpectAltKept(o);
  // A new waitfordone starts it again.
  Call(kCaller, 0xA0, 2, {1, 2});
  EXPECT_EQ(Counts(), (V{2, 1}));
  EXPECT_EQ(Byte(kState), 0x40);
}

TEST_P(CofuncRoutines, AnInstanceAnotherCallStartedSinceAnswersThreeAndEndsTheFirstWaitfordone) {
  Call(kCaller, 0xA0, 2, {0x1234, 0x0042});
  Call(kOther, 0xA0, 1, {5, 6});
  EXPECT_EQ(Counts(), (V{2, 0}));
  // The first caller's next pass: taken (A = 3), an abort for it.
  RtOutcome o = Call(kCaller, 0x20, 2);
  EXPECT_EQ(Counts(), (V{2, 0})) << "the body not run";
  EXPECT_EQ(o.after.af2() >> 8, 0xC0) << "no arguments pushed, the waitfordone ends";
  EXPECT_EQ(Byte(kCaller + 10), 0xFE) << "minus the index";
  EXPECT_EQ(Byte(kCaller), 0x20);
  EXPECT_EQ(Byte(kState), 0x40) << "the instance is not ended: it is the other call's";
  ExpectAltKept(o);
  // The same caller with another index is another call too.
  o = Call(kOther, 0x20, 3);
  EXPECT_EQ(o.after.af2() >> 8, 0xC0);
  EXPECT_EQ(Byte(kOther + 10), 0xFD);
  // The owner goes on.
  o = Call(kOther, 0x20, 1);
  EXPECT_EQ(Counts(), (V{2, 1}));
  EXPECT_EQ(o.after.AltPair(kRegH), 11);
  EXPECT_EQ(Byte(kOther + 10), 1);
}

TEST_P(CofuncRoutines, AnAbortMarksTheInstanceEndedAndWritesMinusTheIndex) {
  M().cpu.WriteLogical(kAbortFlag, 1);
  Call(kCaller, 0xA0, 4, {7, 8});
  RtOutcome o = Call(kCaller, 0x20, 4);
  EXPECT_EQ(Counts(), (V{1, 1}));
  EXPECT_EQ(o.after.af2() >> 8, 0xC0);
  EXPECT_EQ(Byte(kCaller + 10), 0xFC);
  EXPECT_EQ(Byte(kCaller), 0x20);
  EXPECT_EQ(Byte(kState) & 0x03, 0x03);
  ExpectAltKept(o);
  o = Call(kCaller, 0x20, 4);
  EXPECT_EQ(Counts(), (V{1, 1}));
  EXPECT_EQ(o.after.af2() >> 8, 0x81);
}

TEST_P(CofuncRoutines, AResumeRecordWhoseCheckByteFailsStartsTheBodyAtTheTop) {
  Call(kCaller, 0xA0, 2, {0x1234, 0x0042});
  M().cpu.WriteLogical(kState + 4, static_cast<u8>(Byte(kState + 4) ^ 0x10));
  Call(kCaller, 0x20, 2);
  EXPECT_EQ(Counts(), (V{2, 0}));
  EXPECT_EQ(M().word(kIx + 4), 0x1234) << "the arguments of the start";
}

TEST_P(CofuncRoutines, ASingleUserCofunctionServesOneCallAndTheOtherWaitsUntilItIsFree) {
  // Call 1 starts it: the argument copied, the body up to its yield.
  RtOutcome o = CallSingle(kCaller, 1, 0xFF, 0x0123);
  EXPECT_EQ(SingleCounts(), (V{1, 0, 0, 0}));
  EXPECT_EQ(Answer(o), 1) << "yielded";
  EXPECT_EQ(Byte(kBusy + 1), 1) << "the call holds it";
  EXPECT_NE(Byte(kSState - 1), 0xFF) << "taken";
  EXPECT_EQ(M().word(kSIx + 4), 0x0123);
  EXPECT_EQ(Byte(kCaller), 0x00) << "bit 5 cleared: not all done";
  // Call 2 of another caller finds it busy: it waits, nothing runs.
  o = CallSingle(kOther, 2, 0xFF, 0x0456);
  EXPECT_EQ(SingleCounts(), (V{1, 0, 0, 0}));
  EXPECT_EQ(Answer(o), 1) << "a wait is a yield";
  EXPECT_EQ(Byte(kBusy + 2), 0xFF) << "still to start";
  EXPECT_EQ(Byte(kOther), 0x00);
  EXPECT_EQ(M().word(kSIx + 4), 0x0123) << "the holder's argument kept";
  // Call 1 again: the everytime block, then on after the yield to the return.
  o = CallSingle(kCaller, 1, 1);
  EXPECT_EQ(SingleCounts(), (V{1, 1, 1, 0}));
  EXPECT_EQ(Answer(o), 0) << "the value just returned";
  EXPECT_EQ(o.after.AltPair(kRegH), 0x0123);
  EXPECT_EQ(Byte(kCaller + 10), 1);
  EXPECT_EQ(Byte(kBusy + 1), 0) << "the call is over";
  EXPECT_EQ(Byte(kSState - 1), 0xFF) << "free again";
  o = CallSingle(kCaller, 1, 0);
  EXPECT_EQ(Answer(o), 1) << "over: nothing new";
  EXPECT_EQ(SingleCounts(), (V{1, 1, 1, 0}));
  // Now call 2 starts it with its own argument.
  CallSingle(kOther, 2, 0xFF, 0x0456);
  EXPECT_EQ(SingleCounts(), (V{2, 1, 1, 0}));
  EXPECT_EQ(M().word(kSIx + 4), 0x0456);
  EXPECT_EQ(M().word(kSIx), kOther) << "the new owner";
}

TEST_P(CofuncRoutines, TheLoopCheckAbandonsAnInstanceItsOwnerStoppedCalling) {
  CallSingle(kCaller, 1, 0xFF, 7);
  auto check = [&] { ASSERT_TRUE(Runner().Call("scof_abandon_check", {}).Returned()); };
  check();  // called since it started: kept, watched for the next pass
  EXPECT_EQ(SingleCounts(), (V{1, 0, 0, 0}));
  CallSingle(kCaller, 1, 1);  // the owner goes on (and gets its value)
  CallSingle(kCaller, 1, 0xFF, 8);
  check();
  check();  // not called between the two: abandoned
  EXPECT_EQ(SingleCounts(), (V{2, 1, 1, 1}));
  EXPECT_EQ(M().word(kSeenIx), kSIx) << "the abandon block ran at the frame";
  EXPECT_EQ(Byte(kSState - 1), 0xFF) << "free";
  EXPECT_EQ(Byte(kSState) & 0x03, 0x03) << "ended";
  // Its owner comes back: the instance is no longer its call's (an abort).
  RtOutcome o = CallSingle(kCaller, 1, 1);
  EXPECT_EQ(Answer(o), 0x40);
  EXPECT_EQ(Byte(kCaller + 10), 0xFF) << "minus the index";
  EXPECT_EQ(Byte(kBusy + 1), 0) << "the call is over";
  check();  // a free instance is left alone
  EXPECT_EQ(SingleCounts(), (V{2, 1, 1, 1}));
}

TEST_P(CofuncRoutines, AnIndexedCallRunsTheInstanceItNamesAndAnIndexPastTheLastStops) {
  for (u16 instance : {1, 0}) {
    M().cpu.WriteLogical(kCaller, 0xA0);
    RtOutcome o = Runner().Call("icof", {}, {kCaller, static_cast<u16>(instance << 8 | 3)});
    ASSERT_TRUE(o.Returned()) << instance;
    EXPECT_EQ(M().word(kISeenIx), kIFrames + instance * kIFrameSize) << instance;
    EXPECT_EQ(M().word(kIFrames + instance * kIFrameSize), kCaller) << "its owner";
    EXPECT_EQ(Byte(kCaller + 10), 3);
  }
  M().cpu.WriteLogical(kCaller, 0xA0);
  RtOutcome o = Runner().Call("icof", {}, {kCaller, 2 << 8 | 3});
  EXPECT_EQ(o.pc, Runner().image().Address("__xexit__"));
  EXPECT_EQ(o.after.hl() & 0xFF, 228) << "an index out of range";
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, CofuncRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

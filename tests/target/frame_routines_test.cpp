// Frame and interrupt routines, run in the emulator inside small functions
// that use them as compiled code does: prolog and epilog around a body that
// records SP and IX.
#include <gtest/gtest.h>

#include "tests/target/rt_runner.h"

namespace {

// The assembler text in Program writes these addresses as 9000h, 9002h and 9100h, so the constants
// and the text have to agree.
constexpr u16 kSeenSp = 0x9000, kSeenIx = 0x9002, kArea = 0x9100;

// The epilog's last step: the Quendle calls the exit routine and returns;
// the Z180 jumps to it, or calls it when the function checks its stack.
std::string Exit(CpuKind cpu, const std::string& routine, bool checks) {
  if (cpu == CpuKind::Quendle) return "call " + routine + " $ ret";
  return (checks ? "call " : "jp ") + routine;
}

std::vector<std::string> Program(CpuKind cpu) {
  // Builds one function. The entry routine gets the negated frame size in HL and, for register
  // variables, their address in DE and length in BC; the exit routine gets the positive size. The
  // exx before the exit arguments swaps the return value out of their way. The _call label marks
  // the call instruction, whose address the stack check test expects.
  auto fn = [cpu](const std::string& name, const std::string& entry, const std::string& exit, int size, bool checks,
                  bool registers) {
    std::string regs = registers ? " $ ld de,9100h $ ld bc,4" : "";
    return std::vector<std::string>{
        name + ":: exx $ ld hl," + std::to_string(-size) + regs,
        name + "_call:: call " + entry,
        "      ld (9000h),sp $ ld (9002h),ix",
        "      ld hl,0 $ ld (9100h),hl $ ld (9102h),hl",  // the body changes the register variables
        "      ld hl,7E57h $ ld bc,1234h $ ld de,5678h",   // the return value in HL and BC:DE
        "      exx $ ld hl," + std::to_string(size) + regs,
        "      " + Exit(cpu, exit, checks)};
  };
  std::vector<std::string> lines;
  auto add = [&lines](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
  // Sizes and register use are repeated in kFrames, and the two must match. fn_rffw and fn_rff
  // differ only in their entry routine and share an exit routine.
  add(fn("fn_ffn", "sspixffn_", "rspixffn_", 6, false, false));
  add(fn("fn_ff", "sspixff_", "rspixff_", 4, false, false));
  add(fn("fn_fn", "sspixfn_", "rspixfn_", 8, true, false));
  add(fn("fn_f", "sspixf_", "rspixf_", 10, true, false));
  add(fn("fn_rffw", "sspixrffw_", "rspixrff_", 6, false, true));
  add(fn("fn_rff", "sspixrff_", "rspixrff_", 6, false, true));
  add(fn("fn_rf", "sspixrf_", "rspixrf_", 8, true, true));
  // Interrupt functions whose bodies change every register.
  for (const char* kind : {"intr1", "intr2", "intr3"}) {
    if (cpu == CpuKind::Quendle && std::string(kind) != "intr2") continue;
    // The address of the exit routine is pushed last, so the ret that ends the body goes into that
    // routine. It finds the registers saved by the pushes and entint_ still on the stack.
    lines.push_back(std::string("isr_") + kind + ":: push af $ push hl $ call entint_ $ ld hl," + kind + " $ push hl");
    // Clears both register sets and IY, and the next line clears both accumulators, so a register
    // the routines fail to restore comes back as 0.
    lines.push_back("      ld bc,0 $ ld de,0 $ ld hl,0 $ ld iy,0 $ exx $ ld bc,0 $ ld de,0 $ ld hl,0 $ exx");
    lines.push_back("      ex af,af' $ xor a $ ex af,af' $ xor a $ ret");
  }
  return lines;
}

class FrameRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    auto& r = runners[GetParam()];
    if (!r) r = std::make_unique<RtRunner>(GetParam(), std::vector<std::string>{}, Program(GetParam()));
    return *r;
  }
  Machine& M() { return Runner().machine(); }
  // Stores the start of the stack area as a word, low byte first. The machine is shared between
  // tests, so the value stays until it is set again.
  void SetStackStart(u16 start) {
    M().cpu.WriteLogical(kRtProgParam + 36, static_cast<u8>(start));
    M().cpu.WriteLogical(kRtProgParam + 37, static_cast<u8>(start >> 8));
  }
};

// What the test expects of a function in Program: its frame size, whether IX is pushed and set,
// and whether register variables are saved.
struct FrameCase {
  const char* function;
  int size;
  bool ixFrame, registers;
};

const FrameCase kFrames[] = {
    {"fn_ffn", 6, false, false}, {"fn_ff", 4, true, false},  {"fn_fn", 8, false, false}, {"fn_f", 10, true, false},
    {"fn_rffw", 6, true, true},  {"fn_rff", 6, true, true},  {"fn_rf", 8, true, true},
};

TEST_P(FrameRoutines, FramesAreBuiltAndReleasedAroundTheReturnValue) {
  SetStackStart(0x8000);
  for (const FrameCase& c : kFrames) {
    // Loaded again for each case, because the functions' bodies overwrite the first four bytes
    // with zeros.
    M().Load(kArea, {0x11, 0x22, 0x33, 0x44});
    RtOutcome o = Runner().Call(c.function, {.hl = 0x0101, .de = 0x0202, .bc = 0x0303});
    ASSERT_TRUE(o.Returned()) << c.function << " stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.Popped(), 0) << c.function;
    EXPECT_EQ(o.after.hl(), 0x7E57) << c.function;
    EXPECT_EQ(o.BCDE(), 0x12345678u) << c.function;
    EXPECT_EQ(o.after.ix, o.before.ix) << c.function;
    // The call pushes the return address, so SP at entry is 2 below the value before it. With IX
    // pushed as well, fn_rf and its size of 8 must show IX at entry - 2 and SP at entry - 10;
    // fn_fn, also 8 but without IX, shows SP at entry - 8.
    u16 entrySp = static_cast<u16>(o.spBefore - 2);  // at the function's return address
    u16 seenSp = M().word(kSeenSp);
    if (c.ixFrame) {
      EXPECT_EQ(M().word(kSeenIx), entrySp - 2) << c.function << ": IX at the pushed IX";
      EXPECT_EQ(M().word(static_cast<u16>(entrySp - 2)), o.before.ix) << c.function;
      EXPECT_EQ(seenSp, entrySp - 2 - c.size) << c.function;
    } else {
      EXPECT_EQ(M().word(kSeenIx), o.before.ix) << c.function;
      EXPECT_EQ(seenSp, entrySp - c.size) << c.function;
    }
    if (c.registers) {
      // The saved bytes are part of the frame size: of the 6 bytes in fn_rff, the lowest 4 hold
      // the register variables. The copy is read after the return, from memory that now lies below
      // SP.
      const std::vector<u8> saved = {0x11, 0x22, 0x33, 0x44};
      for (u16 i = 0; i < 4; ++i) {
        EXPECT_EQ(M().mem(static_cast<u16>(kArea + i)), saved[i]) << c.function << ": restored";
        EXPECT_EQ(M().mem(static_cast<u16>(seenSp + i)), saved[i]) << c.function << ": saved at the frame's bottom";
      }
    }
  }
}

TEST_P(FrameRoutines, StackCheckStopsWithTheCallAddressWhenTheFrameLeavesTheStackArea) {
  // Only these three use entry routines that check the stack. The first call, with a low limit,
  // measures where SP ends up; that address then serves as the limit.
  for (const char* function : {"fn_fn", "fn_f", "fn_rf"}) {
    SetStackStart(0x8000);
    ASSERT_TRUE(Runner().Call(function, {}).Returned()) << function;
    u16 frameSp = M().word(kSeenSp);
    // A frame that ends exactly at the start of the stack area is allowed.
    SetStackStart(frameSp);
    EXPECT_TRUE(Runner().Call(function, {}).Returned()) << function;
    // One byte higher and the frame no longer fits. The run must then stop in __xexit__ with 230
    // in the low byte of HL and, in the alternate HL, the address of the call instruction itself,
    // not of the one after it.
    SetStackStart(static_cast<u16>(frameSp + 1));
    RtOutcome o = Runner().Call(function, {});
    EXPECT_EQ(o.stop, SimStop::Rst28) << function;
    EXPECT_EQ(o.pc, Runner().image().Address("__xexit__")) << function;
    EXPECT_EQ(o.after.hl() & 0xFF, 230) << function;
    EXPECT_EQ(o.after.AltPair(kRegH), Runner().image().Address(std::string(function) + "_call")) << function;
  }
}

TEST_P(FrameRoutines, InterruptFunctionsGiveBackEveryRegister) {
  std::vector<std::string> kinds = {"intr2"};
  if (GetParam() == CpuKind::Z180) kinds = {"intr1", "intr2", "intr3"};
  for (const std::string& kind : kinds) {
    // Interrupts start disabled, so finding IFF1 set afterwards shows that the exit routine
    // enabled them. IFF2 is set because a retn copies it into IFF1.
    M().r().iff1 = false;
    M().r().iff2 = true;
    RtOutcome o = Runner().Call("isr_" + kind, {.hl = 0x1111, .de = 0x2222, .bc = 0x3333, .a = 0x44});
    ASSERT_TRUE(o.Returned()) << kind << " stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.after.sp, o.spBefore) << kind;
    // Whole register sets are compared, flags included, both main and alternate.
    EXPECT_EQ(o.after.main, o.before.main) << kind;
    EXPECT_EQ(o.after.alt, o.before.alt) << kind;
    EXPECT_EQ(o.after.ix, o.before.ix) << kind;
    EXPECT_EQ(o.after.iy, o.before.iy) << kind;
    if (GetParam() == CpuKind::Z180) {
      EXPECT_TRUE(o.after.iff1) << kind << " enables interrupts again";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, FrameRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

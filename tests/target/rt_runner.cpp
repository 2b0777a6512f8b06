#include "tests/target/rt_runner.h"

#include <gtest/gtest.h>

RtRunner::RtRunner(CpuKind cpu, const std::vector<std::string>& names, const std::vector<std::string>& program)
    : cpu_(cpu), image_(LinkRoutines(cpu, names, program)), machine_(cpu) {
  for (const std::string& p : image_.problems) ADD_FAILURE() << CpuKindName(cpu) << ": " << p;
  machine_.Load(kRtCodeAt, image_.code);
  machine_.Load(kRtReturnAt, {0xEF});
}

RtOutcome RtRunner::Call(const std::string& routine, const RtRegs& in, const std::vector<u16>& stack,
                         u16 returnTo, u64 maxCycles) {
  SimCpu& cpu = machine_.cpu;
  SimRegisters& r = cpu.regs();
  r.sp = kStackTop;
  for (size_t i = stack.size(); i-- > 0;) {
    r.sp = static_cast<u16>(r.sp - 2);
    cpu.WriteLogical(r.sp, static_cast<u8>(stack[i]));
    cpu.WriteLogical(static_cast<u16>(r.sp + 1), static_cast<u8>(stack[i] >> 8));
  }
  RtOutcome out;
  out.spBefore = r.sp;
  out.returnTo = returnTo;
  r.sp = static_cast<u16>(r.sp - 2);
  cpu.WriteLogical(r.sp, static_cast<u8>(returnTo));
  cpu.WriteLogical(static_cast<u16>(r.sp + 1), static_cast<u8>(returnTo >> 8));
  r.SetPair(kRegH, in.hl);
  r.SetPair(kRegD, in.de);
  r.SetPair(kRegB, in.bc);
  r.main[kRegA] = static_cast<u8>(in.a);
  r.main[kRegF] = 0xD7;
  r.ix = 0x1357;
  r.iy = 0x2468;
  r.alt = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
  r.pc = image_.Address(routine);
  out.before = r;
  u64 start = cpu.cycles();
  out.stop = cpu.Run(maxCycles);
  out.cycles = cpu.cycles() - start;
  out.pc = cpu.regs().pc;
  out.after = cpu.regs();
  for (int i = 0; i < 4; ++i) out.stackAfter.push_back(cpu.ReadLogicalWord(static_cast<u16>(out.after.sp + 2 * i)));
  return out;
}

std::vector<u16> Words(u32 value) { return {static_cast<u16>(value), static_cast<u16>(value >> 16)}; }

std::vector<u16> Words(u32 first, u32 second) {
  std::vector<u16> words = Words(first);
  std::vector<u16> more = Words(second);
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

void ExpectKept(const RuntimeRoutine& routine, const RtOutcome& o, const std::string& context) {
  const SimRegisters& b = o.before;
  const SimRegisters& a = o.after;
  struct Check {
    u16 bit;
    const char* name;
    u32 before, after;
  };
  const Check checks[] = {
      {kRtA, "A", b.a(), a.a()},
      {kRtBC, "BC", b.bc(), a.bc()},
      {kRtDE, "DE", b.de(), a.de()},
      {kRtHL, "HL", b.hl(), a.hl()},
      {kRtIX, "IX", b.ix, a.ix},
      {kRtIY, "IY", b.iy, a.iy},
      {kRtAltAF, "AF'", b.af2(), a.af2()},
      {kRtAltBC, "BC'", b.AltPair(kRegB), a.AltPair(kRegB)},
      {kRtAltDE, "DE'", b.AltPair(kRegD), a.AltPair(kRegD)},
      {kRtAltHL, "HL'", b.AltPair(kRegH), a.AltPair(kRegH)},
  };
  for (const Check& c : checks) {
    if ((routine.kept & c.bit) != 0) {
      EXPECT_EQ(c.before, c.after) << routine.name << " changed " << c.name << " " << context;
    }
  }
}

const RuntimeRoutine& Routine(const std::string& name) {
  const RuntimeRoutine* r = FindRuntimeRoutine(name);
  if (r == nullptr) {
    ADD_FAILURE() << "no routine " << name << " in the table";
    static const RuntimeRoutine none{"", RtArea::Int, 0, 0, 0, 0, "", ""};
    return none;
  }
  return *r;
}

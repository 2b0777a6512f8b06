/*
 * Loads linked routines into an emulated machine and steps them one instruction at a time, from a
 * call frame built by hand to the rst 28h at the return address. The constructor indexes the
 * table's routines by address; Call and Run then set up the registers and share one stepping loop.
 * That loop adds the routines it enters to a set shared by the whole test process, which is read
 * when the tests end. Memory carries over from one call to the next.
 */
#include "tests/target/rt_runner.h"

#include <gtest/gtest.h>

RtRunner::RtRunner(CpuKind cpu, const std::vector<std::string>& names, const std::vector<std::string>& program)
    : cpu_(cpu), image_(LinkRoutines(cpu, names, program)), machine_(cpu) {
  // Link problems become test failures without ending the construction, so a partly linked image
  // still loads.
  for (const std::string& p : image_.problems) ADD_FAILURE() << CpuKindName(cpu) << ": " << p;
  machine_.Load(kRtCodeAt, image_.code);
  machine_.Load(kRtReturnAt, {0xEF});
  // Two routines may be labels of the same address, so an entry holds a list of names.
  for (const RuntimeRoutine& routine : RuntimeRoutines()) {
    auto it = image_.labels.find(routine.name);
    if (it != image_.labels.end()) entries_[it->second].push_back(routine.name);
  }
}

std::set<std::pair<CpuKind, std::string>>& RoutinesReached() {
  static std::set<std::pair<CpuKind, std::string>> reached;
  return reached;
}

void NoteRoutineReached(CpuKind cpu, const std::string& name) { RoutinesReached().emplace(cpu, name); }

RtOutcome RtRunner::Call(const std::string& routine, const RtRegs& in, const std::vector<u16>& stack,
                         u16 returnTo, u64 maxCycles) {
  SimCpu& cpu = machine_.cpu;
  SimRegisters& r = cpu.regs();
  r.sp = kStackTop;
  // Pushed from the last word back, so that stack[0] ends next to the return address. With {count,
  // busy} and a stack top T, busy lies at T-2, count at T-4 and the return address at T-6, where
  // SP stands on entry.
  for (size_t i = stack.size(); i-- > 0;) {
    r.sp = static_cast<u16>(r.sp - 2);
    cpu.WriteLogical(r.sp, static_cast<u8>(stack[i]));
    cpu.WriteLogical(static_cast<u16>(r.sp + 1), static_cast<u8>(stack[i] >> 8));
  }
  RtOutcome out;
  // Taken before the return address is pushed: a plain ret gives Popped() 0, and a routine that
  // also removes two argument words gives 4.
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
  out.stop = RunHere(maxCycles);
  out.cycles = cpu.cycles() - start;
  out.pc = cpu.regs().pc;
  out.after = cpu.regs();
  for (int i = 0; i < 4; ++i) out.stackAfter.push_back(cpu.ReadLogicalWord(static_cast<u16>(out.after.sp + 2 * i)));
  return out;
}

SimStop RtRunner::Run(const std::vector<u8>& code, u64 maxCycles) {
  machine_.Load(kCodeAt, code);
  machine_.Load(static_cast<u16>(kCodeAt + code.size()), {0xEF});
  machine_.cpu.regs().pc = kCodeAt;
  SimStop stop = RunHere(maxCycles);
  machine_.Load(kRtReturnAt, {0xEF});  // the code may have covered it
  return stop;
}

// Stepped rather than run, so that every routine entered on the way is noted,
// called or reached by a jump or a return.
SimStop RtRunner::RunHere(u64 maxCycles) {
  SimCpu& cpu = machine_.cpu;
  const u64 start = cpu.cycles();
  for (;;) {
    // Looked up before the step, while PC still stands on the routine's first instruction.
    if (auto it = entries_.find(cpu.regs().pc); it != entries_.end()) {
      for (const std::string& name : it->second) NoteRoutineReached(cpu_, name);
    }
    SimStop stop = cpu.Step();
    if (stop != SimStop::None) return stop;
    // A stop in the same step wins over the limit. The last instruction may overrun the limit, and
    // one runs even when it is 0.
    if (cpu.cycles() - start >= maxCycles) return SimStop::CycleLimit;
  }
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
    // This failure does not end the test, so the caller still needs a valid reference: an empty
    // entry that lives until the program ends.
    ADD_FAILURE() << "no routine " << name << " in the table";
    static const RuntimeRoutine none{"", RtArea::Int, 0, 0, 0, 0, "", ""};
    return none;
  }
  return *r;
}

#include "sim/program_runner.h"

#include "sim/stack_guard.h"

namespace {

constexpr u16 kWindowStart = 0xE000;
// The character getc gives at the end of the input.
constexpr u16 kEndOfInput = 0xFFFF;
// How many instructions run between two looks at the interrupted test.
constexpr u32 kInterruptPoll = 4096;

}  // namespace

ProgramOutcome RunProgram(SimCpu& cpu, u16 exitAddress, u64 maxCycles, const ProgramIo& io) {
  cpu.regs().pc = 0;
  BiosHooks hooks = ReadBiosHooks(cpu);
  StackGuard stack;
  stack.Reset(hooks);
  u32 poll = 0;
  bool ticks = hooks.present && hooks.tick != 0 && hooks.tickPeriod != 0;
  u64 period = static_cast<u64>(hooks.tickPeriod) * kBiosTickUnit;
  u64 nextTick = period;
  u64 start = cpu.cycles();
  ProgramOutcome out;
  SimRegisters& r = cpu.regs();
  auto finish = [&](ProgramEnd end) {
    out.end = end;
    out.stopAddress = r.pc;
    out.cycles = cpu.cycles() - start;
    return out;
  };
  while (cpu.cycles() - start < maxCycles) {
    if (++poll == kInterruptPoll) {
      poll = 0;
      if (io.interrupted && io.interrupted()) return finish(ProgramEnd::kInterrupted);
    }
    u16 pc = r.pc;
    if (pc < kWindowStart) {
      if (exitAddress != 0 && pc == exitAddress) return finish(ProgramEnd::kExited);
      if (hooks.IsEntry(pc)) {
        if (pc == hooks.exit) {
          out.errorCode = static_cast<u16>(r.hl() & 0xFF);
          out.errorPage = static_cast<u8>(r.hl() >> 8);
          out.errorAddress = r.AltPair(kRegH);
          return finish(ProgramEnd::kRunError);
        }
        if (pc == hooks.putc && io.put) io.put(r.main[kRegL]);
        if (pc == hooks.getc) {
          int c = io.get ? io.get() : -1;
          r.SetPair(kRegH, c < 0 ? kEndOfInput : static_cast<u16>(c & 0xFF));
        }
        if (pc == hooks.kbhit) r.SetPair(kRegH, io.waiting && io.waiting() ? 1 : 0);
        if (pc == hooks.stack) stack.Switch(r);
        r.pc = cpu.Pop();
        continue;
      }
    }
    const u16 sp = r.sp;
    switch (cpu.Step()) {
      case SimStop::Rst28:
        r.pc = static_cast<u16>(pc + 1);
        break;
      case SimStop::Trap:
      case SimStop::Halt:
      case SimStop::Sleep:
        return finish(ProgramEnd::kFault);
      default:
        break;
    }
    if (!stack.Check(cpu, pc, sp)) continue;  // on at the exit routine: a run-time error
    if (ticks && cpu.cycles() - start >= nextTick && EnterTick(cpu, hooks)) nextTick = cpu.cycles() - start + period;
  }
  return finish(ProgramEnd::kCycleLimit);
}

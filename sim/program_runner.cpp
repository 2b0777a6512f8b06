/*
 * Runs a loaded program one instruction at a time until it exits, fails, is stopped by the caller
 * or spends its cycles. Hooks are read once before the loop, so the program must be loaded first.
 * At a hook entry the loop does the service itself and pops the return address instead of
 * stepping.
 */
#include "sim/program_runner.h"

namespace {

constexpr u16 kWindowStart = 0xE000;
// The character getc gives at the end of the input.
constexpr u16 kEndOfInput = 0xFFFF;
// Instructions between two questions to keepRunning.
constexpr u32 kStepsPerPoll = 1u << 16;

}  // namespace

ProgramOutcome RunProgram(SimCpu& cpu, u16 exitAddress, u64 maxCycles, const ProgramIo& io) {
  cpu.regs().pc = 0;
  BiosHooks hooks = ReadBiosHooks(cpu);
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
  u32 steps = 0;
  while (cpu.cycles() - start < maxCycles) {
    if (++steps % kStepsPerPoll == 0 && io.keepRunning && !io.keepRunning()) return finish(ProgramEnd::kStopped);
    u16 pc = r.pc;
    if (pc < kWindowStart) {
      if (exitAddress != 0 && pc == exitAddress) return finish(ProgramEnd::kExited);
      if (hooks.IsEntry(pc)) {
        if (pc == hooks.exit) {
          // HL = 05E6h gives code E6h (230) and page 05h.
          out.errorCode = static_cast<u16>(r.hl() & 0xFF);
          out.errorPage = static_cast<u8>(r.hl() >> 8);
          out.errorAddress = r.AltPair(kRegH);
          return finish(ProgramEnd::kRunError);
        }
        if (pc == hooks.putc && io.put) io.put(r.main[kRegL]);
        if (pc == hooks.getc) {
          // Without a reader, input counts as ended; the mask keeps byte FFh apart from FFFFh.
          int c = io.get ? io.get() : -1;
          r.SetPair(kRegH, c < 0 ? kEndOfInput : static_cast<u16>(c & 0xFF));
        }
        if (pc == hooks.kbhit) r.SetPair(kRegH, io.waiting && io.waiting() ? 1 : 0);
        r.pc = cpu.Pop();
        continue;
      }
    }
    switch (cpu.Step()) {
      case SimStop::Rst28:
        // Step leaves pc on this one-byte instruction, so the loop would stop there again.
        r.pc = static_cast<u16>(pc + 1);
        break;
      case SimStop::Trap:
      case SimStop::Halt:
      case SimStop::Sleep:
        return finish(ProgramEnd::kFault);
      default:
        break;
    }
    // A tick that is not taken stays due and is tried after the next instruction.
    if (ticks && cpu.cycles() - start >= nextTick && EnterTick(cpu, hooks)) nextTick = cpu.cycles() - start + period;
  }
  return finish(ProgramEnd::kCycleLimit);
}

/*
 * Reads the BIOS's hook table out of simulated memory, and enters the tick routine it names the
 * way an interrupt would.
 */
#include "sim/board_hooks.h"

bool EnterTick(SimCpu& cpu, const BiosHooks& hooks) {
  SimRegisters& r = cpu.regs();
  if (cpu.kind() == CpuKind::Quendle) {
    if ((r.ip & 0x03) != 0) return false;
    // The old priority moves up two bits and 1 takes its place: 0x54 becomes 0x51.
    r.ip = static_cast<u8>(r.ip << 2 | 0x01);
  } else {
    if (!r.iff1) return false;
    r.iff1 = r.iff2 = false;
  }
  cpu.Push(r.pc);
  r.pc = hooks.tick;
  return true;
}

BiosHooks ReadBiosHooks(const SimCpu& cpu) {
  BiosHooks hooks;
  for (std::size_t i = 0; i < 3; ++i) {
    if (cpu.ReadLogical(static_cast<u16>(kBiosHookTableAddress + i)) != kBiosHookSignature[i]) return hooks;
  }
  u8 version = cpu.ReadLogical(static_cast<u16>(kBiosHookTableAddress + 3));
  // present is still false here, so IsEntry matches nothing.
  if (version < kBiosHookSignature[3]) return hooks;
  auto word = [&cpu](u16 offset) { return cpu.ReadLogicalWord(static_cast<u16>(kBiosHookTableAddress + offset)); };
  hooks.present = true;
  hooks.putc = word(4);
  hooks.getc = word(6);
  hooks.exit = word(8);
  hooks.watch = word(10);
  hooks.tick = word(12);
  hooks.tickPeriod = word(14);
  hooks.tagCell = word(16);
  // An older table ends sooner; its missing entries stay 0, which IsEntry rejects.
  if (version >= kBiosHookVersionKbhit) hooks.kbhit = word(18);
  if (version >= kBiosHookVersionStack) {
    hooks.stack = word(20);
    hooks.stackLow = word(22);
    hooks.stackTop = word(24);
  }
  return hooks;
}

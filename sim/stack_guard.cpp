/*
 * Follows the bounds of the current stack and turns an instruction that leaves it downwards into a
 * jump to the exit routine.
 */
#include "sim/stack_guard.h"

void StackGuard::Reset(const BiosHooks& hooks) {
  exit_ = hooks.exit;
  biosLow_ = hooks.stackLow;
  biosTop_ = hooks.stackTop;
  if (hooks.stack == 0 || hooks.exit == 0 || biosTop_ <= biosLow_) biosTop_ = 0;
  low_ = biosLow_;
  top_ = biosTop_;
}

void StackGuard::Switch(const SimRegisters& r) {
  const u16 low = r.hl();
  if (low == 0) {
    low_ = biosLow_;
    top_ = biosTop_;
    return;
  }
  // DE = 0 means a stack ending at 10000h, which 16 bits cannot hold.
  const u32 top = r.de() == 0 ? 0x10000u : r.de();
  low_ = low;
  top_ = top > low ? top : 0;
}

bool StackGuard::Check(SimCpu& cpu, u16 pc, u16 spBefore) {
  SimRegisters& r = cpu.regs();
  if (r.sp >= low_ || !Inside(spBefore)) return true;
  r.SetPair(kRegH, static_cast<u16>(cpu.WindowPage() << 8 | kStackOverflowError));
  r.alt[kRegH] = static_cast<u8>(pc >> 8);
  r.alt[kRegL] = static_cast<u8>(pc);
  r.pc = exit_;
  return false;
}

// The simulated board's stack check: the program's stack pointer must not
// grow out of the stack it runs on. The BIOS's hook table names the stack it
// sets up and an entry by which the program names another one (a slice's
// buffer) before it moves SP there, or goes back to the BIOS's. An
// instruction that takes SP from inside the current stack to below its lowest
// address overflows it: the board then enters the exit routine as the
// program's own stack check would, with run-time error 230 at that
// instruction. SP outside the stack (before the BIOS sets it up, or on the
// way between two stacks) is not checked until it is inside again.
#pragma once

#include "platform/types.h"
#include "sim/board_hooks.h"
#include "sim/cpu.h"

// The run-time error of a stack overflow.
inline constexpr u8 kStackOverflowError = 230;

class StackGuard {
 public:
  // The BIOS's stack from the hook table (none: nothing is checked).
  void Reset(const BiosHooks& hooks);
  // The stack entry's request: HL = the lowest address of the new stack, DE
  // one past its top; HL = 0 the BIOS's stack again.
  void Switch(const SimRegisters& r);
  // After an instruction that began at pc with SP spBefore: false when it
  // overflowed the stack; then the processor is at the exit routine with the
  // error's registers set.
  bool Check(SimCpu& cpu, u16 pc, u16 spBefore);
  // Which stack the program runs on: equal for the same one.
  u32 Which() const { return (static_cast<u32>(low_) << 17) ^ top_; }
  // SP lies on that stack (always, when no stack is known).
  bool Holds(u16 sp) const { return top_ == 0 || Inside(sp); }

 private:
  bool Inside(u16 sp) const { return top_ != 0 && sp >= low_ && sp <= top_; }

  u16 biosLow_ = 0;
  u32 biosTop_ = 0;
  u16 low_ = 0;
  u32 top_ = 0;  // one past the stack's last byte; 0: no stack known
  u16 exit_ = 0;
};

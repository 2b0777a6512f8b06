#include "sim/call_exit.h"

#include <algorithm>

namespace {

constexpr u8 kJumpThroughHl = 0xE9;
constexpr u8 kIndexIx = 0xDD;
constexpr u8 kIndexIy = 0xFD;
// The longest call instruction, prefix and far page included.
constexpr int kLongestCall = 4;

bool Sequential(u16 from, u16 to) {
  const u16 length = static_cast<u16>(to - from);
  return length >= 1 && length <= kLongestCall;
}

}  // namespace

bool IsCall(const InstructionFlow& f) {
  const u16 pushed = static_cast<u16>(f.sp - f.nextSp);
  if (pushed != 2 && pushed != 3) return false;  // a far call pushes the page too
  return Sequential(f.pc, f.nextTop) && f.nextPc != f.nextTop;
}

bool IsReturn(const InstructionFlow& f) {
  const u16 popped = static_cast<u16>(f.nextSp - f.sp);
  if (popped != 2 && popped != 3) return false;
  return f.nextPc == f.top && !Sequential(f.pc, f.nextPc);
}

bool JumpsThroughRegister(u8 first, u8 second) {
  return first == kJumpThroughHl || ((first == kIndexIx || first == kIndexIy) && second == kJumpThroughHl);
}

bool CallExit::Left(const InstructionFlow& f, u32 stack) {
  if (IsCall(f)) {
    open_.push_back(OpenCall{f.nextSp, f.nextTop});
    if (std::find(backs_.begin(), backs_.end(), f.nextTop) == backs_.end()) backs_.push_back(f.nextTop);
    return false;
  }
  const bool returned = IsReturn(f);
  // A call whose return address the stack no longer holds (taken off by
  // hand, or the frame freed) will not return from there.
  while (!open_.empty() && open_.back().slot < f.nextSp) open_.pop_back();
  if (!returned && !f.jumpsThrough) return false;
  // Back after the call: at the call's own level (a return), or by a jump
  // with the frame built or freed.
  if (f.nextPc == back_ && (returned ? f.nextSp >= callSp_ : open_.empty())) return true;
  if (returned) {
    // The return of one of the routine's own calls.
    if (std::find(backs_.begin(), backs_.end(), f.nextPc) != backs_.end()) return false;
    return Outside(f, stack);
  }
  return open_.empty() && Outside(f, stack);
}

// An instruction step over a call: the board runs the called routine until
// control leaves it. Most routines return to the instruction after the call,
// but some leave through another door: an epilogue routine frees the caller's
// frame and returns to the caller's caller, a prologue routine builds the
// frame and jumps back, a costatement's entry drops its return address and
// jumps to where the body goes on, a slice's entry moves to the slice's own
// stack. The routine is followed by the calls it makes and their returns
// (which may come back from another place on the stack: a routine that
// takes its caller's operand moves its return address). Control has left
// it at a return or a jump through a register (the only ways to an address
// taken from data) that reaches the instruction after the call, or that
// reaches code no call of the routine returns to, with none of its calls
// open for a jump, and with the call's return address gone from the stack
// (SP at or above where it was before the call) or on another stack.
#pragma once

#include <vector>

#include "platform/types.h"

// What one instruction did to the flow of control.
struct InstructionFlow {
  u16 pc = 0;             // where it began
  u16 sp = 0;             // SP before it
  u16 top = 0;            // the word at SP before it
  bool jumpsThrough = false;  // jp (hl), jp (ix) or jp (iy)
  u16 nextPc = 0;         // PC after it
  u16 nextSp = 0;         // SP after it
  u16 nextTop = 0;        // the word at SP after it
};

// The instruction called: it pushed the address of the instruction after it
// (a near or a far call, or a restart) and went elsewhere.
bool IsCall(const InstructionFlow& f);
// The instruction returned: it popped the address it went to.
bool IsReturn(const InstructionFlow& f);
// The opcode bytes at an instruction's start jump through a register.
bool JumpsThroughRegister(u8 first, u8 second);

class CallExit {
 public:
  // The call was taken (its flow) on the stack the value names.
  void Begin(const InstructionFlow& call, u32 stack) {
    callSp_ = call.sp;
    back_ = call.nextTop;
    stack_ = stack;
    open_.clear();
    backs_.clear();
  }
  // After each instruction of the routine: true once control has left it.
  bool Left(const InstructionFlow& f, u32 stack);

 private:
  struct OpenCall {
    u16 slot;  // where its return address lies
    u16 back;  // the return address
  };
  bool Outside(const InstructionFlow& f, u32 stack) const { return stack != stack_ || f.nextSp >= callSp_; }

  u16 callSp_ = 0;
  u16 back_ = 0;  // the instruction after the call
  u32 stack_ = 0;
  std::vector<OpenCall> open_;  // the calls the routine made that have not returned
  std::vector<u16> backs_;      // where every call the routine made returns to
};

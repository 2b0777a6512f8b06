// Where a statement step over may end: at a statement of the function it
// began in or of one it returned to. On the stack the step began on, that is
// a statement at or above the function's level (SP as the step began,
// raised as the function returns); a call lies deeper. A slice body of the
// function runs on a stack of its own: the first statement on another stack
// is the function's when the program moved there from the step's stack at
// the function's level (its last statement there was at that level), not
// from inside a call.
#pragma once

#include "platform/types.h"

class StepLevel {
 public:
  void Begin(u16 sp, u32 stack) {
    stack_ = stack;
    current_ = stack;
    level_ = sp;
    lastStatementSp_ = sp;
    enteredAtLevel_ = false;
  }
  // After each instruction: SP, the stack the program runs on, and whether
  // SP lies on that stack yet (a stack is named before SP moves to it).
  void After(u16 sp, u32 stack, bool onStack) {
    if (stack != current_) {
      enteredAtLevel_ = current_ == stack_ && lastStatementSp_ >= level_;
      current_ = stack;
    }
    if (stack == stack_ && onStack && sp > level_) level_ = sp;
  }
  // At a statement: whether the step ends there.
  bool EndsAt(u16 sp, u32 stack) {
    if (stack != stack_) return enteredAtLevel_;
    lastStatementSp_ = sp;
    return sp >= level_;
  }

 private:
  u32 stack_ = 0;
  u32 current_ = 0;
  u16 level_ = 0;
  u16 lastStatementSp_ = 0;
  bool enteredAtLevel_ = false;
};

// Code compiled only for its text and then dropped: the operand that a constant
// decides away (`0 && x`, `1 ? a : b`), the increment of a bottom-tested loop
// passed over at the top, an argument read to learn its type. While it is
// compiled no reference is recorded (a fixup left behind would later patch the
// bytes that took its place) and a value held for an outer operator stays
// where it is (the code that would move it is not run); dropping it puts back
// the side tables and the stack depth and keeps its bytes out of the image.
#pragma once

#include "frontend/front_end_state.h"
#include "support/addr24.h"
#include "support/scoped_value.h"

class EmitCache;
struct object;

class DroppedCode {
 public:
  // Starts at the current code address.
  DroppedCode();
  DroppedCode(const DroppedCode&) = delete;
  DroppedCode& operator=(const DroppedCode&) = delete;

  // Drops what was emitted since the start; the code goes on at resumeAt.
  void DropAndResumeAt(ADDR24 resumeAt);
  // Drops what was emitted since the start; the code goes on where it started.
  void Drop();
  ADDR24 Start() const { return start_; }

 private:
  EmitCache* cache_;
  ADDR24 start_;
  ADDR24 held_;
  FrontEndSideTables tables_;
  i16 stackDepth_;
  object* pending_;
  i16 pendingIsAddress_;
  ScopedValue<u8> noFixups_;
};

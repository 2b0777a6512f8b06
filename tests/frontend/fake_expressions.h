// A small stand-in for the expression compiler, so that statements are
// tested on their own: a value is an int constant or a global int variable,
// optionally added to or subtracted from another; a statement assigns such a
// value to a global; a condition is true when the value is not zero.
#pragma once

#include "frontend/front_end_entries.h"

class FakeExpressions : public ExpressionCompiler {
 public:
  FakeExpressions();
  ~FakeExpressions() override;
  object* CompileExpressionString(object* out, i16 wantTree) override;
  object* CompileExpressionList(object* out, i16 wantTree) override;
  void CompileExpressionValue(i16 loadConstant) override;
  void CompileExpressionStatement() override;
  void CompileConditionalBranch(JumpRecord* jump, ADDR24 target, i16 sense, const char* closing) override;
  void PopStructValue(object* o) override;
};

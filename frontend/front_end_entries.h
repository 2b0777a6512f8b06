// The entries by which the front end's compilers reach each other: the
// statement compiler and the call compiler use the expression compiler; the
// expression compiler uses the call compiler and the costatement compiler
// (waitfordone). Each compiler installs its
// answer (InstallFrontEndEntries in the compile driver installs the
// compiler's own); a test may install its own. Asking for one that is not
// installed raises an internal error.
#pragma once

#include "codegen/branch_emit.h"  // JumpRecord
#include "platform/types.h"
#include "support/addr24.h"

struct object;

class ExpressionCompiler {
 public:
  virtual ~ExpressionCompiler() = default;
  // One assignment expression at the cursor into out (zeroed by the caller);
  // the tree is parsed first when wantTree is 1.
  virtual object* CompileExpressionString(object* out, i16 wantTree) = 0;
  // The same for a comma-separated list.
  virtual object* CompileExpressionList(object* out, i16 wantTree) = 0;
  // A list whose value ends in the primary register (a constant is loaded
  // when loadConstant is 1).
  virtual void CompileExpressionValue(i16 loadConstant) = 0;
  // An expression statement (no tree).
  virtual void CompileExpressionStatement() = 0;
  // A condition list, then the closing text, then a jump to target taken
  // when the condition's truth equals sense; jump receives the branch.
  virtual void CompileConditionalBranch(JumpRecord* jump, ADDR24 target, i16 sense, const char* closing) = 0;
  // Removes a structure value an earlier expression left on the stack.
  virtual void PopStructValue(object* o) = 0;
};

class CallCompiler {
 public:
  virtual ~CallCompiler() = default;
  // The whole call of callee (cursor after the '('); afterwards callee stands
  // for the call's result.
  virtual void CompileCofunctionCall(object* callee) = 0;
};

class CostateExpressions {
 public:
  virtual ~CostateExpressions() = default;
  // "waitfordone" (firstDone 0) and "waitforfirstdone" (1) in an expression.
  virtual void CompileWaitfordoneExpr(object* result, i16 firstDone) = 0;
};

ExpressionCompiler& Expressions();
CallCompiler& Calls();
CostateExpressions& CostateExprs();

// Whether an expression compiler is installed.
bool HasExpressionCompiler();

// Installs one (not owned); null removes it.
void SetExpressionCompiler(ExpressionCompiler* compiler);
void SetCallCompiler(CallCompiler* compiler);
void SetCostateExpressions(CostateExpressions* compiler);

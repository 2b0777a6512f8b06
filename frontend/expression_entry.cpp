// The entry of the expression compiler: one assignment expression or a comma
// list at the cursor, the expression statement, the value of a list in the
// primary register, the condition of a branch, and the constant evaluator.
#include <algorithm>
#include <cstring>

#include "codegen/emit_helpers.h"
#include "codegen/operand_move.h"
#include "codegen/value_move.h"
#include "frontend/expression_compiler.h"
#include "frontend/expression_levels.h"
#include "frontend/expression_preparse.h"
#include "frontend/front_end_compiler.h"
#include "frontend/front_end_entries.h"
#include "frontend/function_compiler.h"
#include "frontend/text_helpers.h"
#include "compcore/input/char_class.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

i16 gLastWasAssignment = 0;
i32 gConstType = 0;
int gExpressionNesting = 0;

namespace {

i16 gWalkDepth = 0;

bool IsPushedStruct(const object* o) {
  return o->location == kLocPushed && o->indirection == 0 && IsStructType(o->type);
}

// The depth between statements: a watch text runs below a return address.
i16 BaseStackDepth() { return gFunction.watchExpression ? -2 : 0; }

// The walk depth of one assignment expression; at the outermost level the
// stack counters are checked after it, and cleared when it failed (left by
// an exception before Finished).
class WalkLevel {
 public:
  WalkLevel() { ++gWalkDepth; }
  ~WalkLevel() {
    if (--gWalkDepth == 0 && !finished_) {
      gExprFailed = 0;
      gStackDepth = BaseStackDepth();
    }
  }
  void Finished() { finished_ = true; }
  WalkLevel(const WalkLevel&) = delete;
  WalkLevel& operator=(const WalkLevel&) = delete;

 private:
  bool finished_ = false;
};

void CheckStackBalance(const object* d) {
  if (gExprFailed != 0) {
    gExprFailed = 0;
    gStackDepth = BaseStackDepth();
    return;
  }
  // The value itself may lie on the stack: a structure a call returned, or an
  // operand an operator left where a flush had put it (x + (y * 0)).
  i16 pushed = 0;
  if (IsPushedStruct(d)) {
    pushed = GetObjectSize(d, 1);
  } else if (d->location == kLocPushed) {
    pushed = std::max<i16>(2, GetObjectSize(d, 0));
  }
  i16 expected = static_cast<i16>(pushed - BaseStackDepth());
  i16 depth = gStackDepth < 0 ? static_cast<i16>(-gStackDepth) : gStackDepth;
  if (depth != expected) {
    // The code would run with the stack out of step: an error, so that no
    // image is written.
    gStackDepth = static_cast<i16>(-expected);
    ReportErrorHere(kMsgStackUnbalanced);
  }
}

// Length of a compound assignment operator at the cursor ("+=" 2, "<<=" 3),
// 0 when none.
int MeasureCompoundAssignment() {
  const char* p = gSrcCursor;
  int n = 0;
  switch (p[0]) {
    case '<':
    case '>': n = p[1] == p[0] ? 2 : 0; break;
    case '%':
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '^':
    case '|': n = 1; break;
    default: break;
  }
  return n != 0 && p[n] == '=' ? n + 1 : 0;
}

// The operator part of an assignment at the cursor ("" for '='); false when
// none stands there. Nothing is consumed unless one does.
bool MatchAssignmentOperator(char* op) {
  SkipBlanks();
  int n = MeasureCompoundAssignment();
  if (n == 0) {
    if (*gSrcCursor != '=' || gSrcCursor[1] == '=') return false;
    ConsumeChar();
    op[0] = 0;
    return true;
  }
  std::memcpy(op, gSrcCursor, static_cast<size_t>(n - 1));
  op[n - 1] = 0;
  for (int i = 0; i < n; ++i) ConsumeChar();
  return true;
}

// A lone post-increment or post-decrement of a name.
bool IsIncrementStatement() {
  SkipBlanks();
  const char* p = gSrcCursor;
  if (!IsIdentStart(*p)) return false;
  while (IsIdentChar(*p)) ++p;
  while (*p == ' ' || *p == '\t') ++p;
  if (!((p[0] == '+' && p[1] == '+') || (p[0] == '-' && p[1] == '-'))) return false;
  char after = p[2];
  return after == 0 || after == '\n' || after == '\r' || after == ')' || after == ';';
}

// One expression or list at the cursor; with a tree wanted it is parsed
// first, and its root tells whether the value is a comparison's (the text's
// last operator tells where there is no tree).
object* CompileTop(object* out, bool list, bool wantTree) {
  ExpressionPreParse tree(wantTree);
  // A new expression: the flags of the code before it are not its value's.
  ClearConditionState();
  gLastTopComparison = 0;
  gParenDepth = 0;
  list ? CompileCommaList(out) : CompileAssignmentExpr(out);
  gTopIsComparison = tree.TopIsComparison().has_value() ? (*tree.TopIsComparison() ? 1 : 0) : gLastTopComparison;
  return out;
}

class TextExpressionCompiler : public ExpressionCompiler {
 public:
  object* CompileExpressionString(object* out, i16 wantTree) override { return CompileTop(out, false, wantTree == 1); }
  object* CompileExpressionList(object* out, i16 wantTree) override { return CompileTop(out, true, wantTree == 1); }

  void CompileExpressionValue(i16 loadConstant) override {
    gIncrementStatement = IsIncrementStatement() ? 1 : 0;
    object d;
    CompileTop(&d, true, loadConstant == 1);
    gIncrementStatement = 0;
    if (IsPushedStruct(&d)) {
      PopStructValue(&d);
    } else if ((d.type < kTypeFirstStruct || d.indirection != 0) && (loadConstant != 0 || d.location != kLocConstant)) {
      LoadPrimaryCharInA(&d);
    }
  }

  void CompileExpressionStatement() override {
    gIncrementStatement = IsIncrementStatement() ? 1 : 0;
    i16 savedWant = gWantValue;
    gWantValue = 0;
    object d;
    CompileTop(&d, true, false);
    gWantValue = savedWant;
    gIncrementStatement = 0;
    if (gLastWasAssignment != 0) return;
    if (IsPushedStruct(&d)) {
      PopStructValue(&d);
    } else if (d.indirection == 0 && IsStructType(d.type)) {
      LoadAddressHL(&d);
    } else if (d.location != kLocConstant) {
      LoadPrimary(&d);
    }
  }

  void CompileConditionalBranch(JumpRecord* jump, ADDR24 target, i16 sense, const char* closing) override {
    object d;
    CompileTop(&d, true, true);
    u8 comparison = gTopIsComparison;
    ExpectWord(closing);
    gTopIsComparison = comparison;
    // The short form only for a known target behind the branch, where the
    // displacement, shortened by any test code, still fits.
    ADDR24 here = CurrentCodeAddress();
    i32 distance = static_cast<i32>(Addr24ToPhysical(target)) - static_cast<i32>(Addr24ToPhysical(here));
    bool samePage = ((target ^ here) & 0xFF0000) == 0;
    if (target != 0 && samePage && distance <= 0 && distance >= -100) {
      *jump = EmitBranchOnValue(&d, distance - 2, sense ^ 1, true);
    } else {
      *jump = EmitBranchOnValue(&d, static_cast<i32>(target), sense ^ 1, false);
    }
    gTopIsComparison = 0;
  }

  void PopStructValue(object* o) override {
    AdjustStack(GetObjectSize(o, 1));
    o->location = kLocPrimary;
  }
};

TextExpressionCompiler gTextCompiler;

void ResetState() {
  gWalkDepth = 0;
  gExpressionNesting = 0;
  gLastWasAssignment = 0;
  gConstType = 0;
  gIncrementStatement = 0;
  gParenDepth = 0;
  gLastTopComparison = 0;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/expression-entry",
                                            ResetState);

}  // namespace

object* CompileAssignmentExpr(object* d) {
  ExpressionNesting nesting;
  WalkLevel level;
  d->checkDone = 0;
  {
    // Only an assignment at this level may drop its value: one nested in
    // the operand (a call argument, a subscript) is an operand itself.
    i16 savedWant = gWantValue;
    gWantValue = 1;
    CompileConditionalExpr(d);
    gWantValue = savedWant;
  }
  char op[4];
  gLastWasAssignment = 0;
  if (MatchAssignmentOperator(op)) {
    d->sideEffect = 1;
    CompileAssignment(d, op);
    gLastWasAssignment = 1;
  }
  if (gWalkDepth == 1) CheckStackBalance(d);
  level.Finished();
  return d;
}

object* CompileCommaList(object* d) {
  for (bool first = true;; first = false) {
    if (!first && IsPushedStruct(d)) gTextCompiler.PopStructValue(d);
    // The flags of a dropped comparison say nothing of the next element.
    ClearConditionState();
    *d = object();
    CompileAssignmentExpr(d);
    if (!TakeChar(',')) return d;
  }
}

object* CompileValueExpression(object* d) {
  i16 savedWant = gWantValue;
  gWantValue = 1;
  // No tree: it only guides a branch, and it would parse the rest of a long
  // line (an initialiser list, an enumeration) again for every constant.
  CompileTop(d, false, false);
  gWantValue = savedWant;
  return d;
}

i32 EvalConstantExpression(bool isInt) {
  object d;
  CompileValueExpression(&d);
  if (d.location != kLocConstant || d.indirection != 0) {
    ReportErrorHere(kMsgNotConstant);
    return 0;
  }
  gConstType = d.type;
  return isInt ? static_cast<i16>(d.value) : d.value;
}

void InstallExpressionCompiler() { SetExpressionCompiler(&gTextCompiler); }

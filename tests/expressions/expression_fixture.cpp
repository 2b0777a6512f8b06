#include "tests/expressions/expression_fixture.h"

#include <cstring>

#include "codegen/operand.h"
#include "frontend/expression_compiler.h"
#include "frontend/type_compare.h"
#include "frontend/front_end_entries.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "codegen/value_move.h"
#include "frontend/text_helpers.h"

namespace {

// A call: the arguments up to ')' are passed over; the result is an int 7
// in the register.
class FakeCalls : public CallCompiler {
 public:
  explicit FakeCalls(int* count) : count_(count) {}
  void CompileCofunctionCall(object* callee) override {
    ++*count_;
    // Starts at 1 because the opening parenthesis has already been read. The matching ')' is
    // consumed too, and the zero at the end of the line stops an unclosed call.
    int depth = 1;
    while (*gSrcCursor != 0 && depth > 0) {
      if (*gSrcCursor == '(') ++depth;
      if (*gSrcCursor == ')') --depth;
      ConsumeChar();
    }
    object seven = MakeObject::InitConstant(kTypeInt, 7);
    LoadPrimary(&seven);
    callee->location = kLocPrimary;
  }

 private:
  int* count_;
};

class FakeCostate : public CostateExpressions {
 public:
  void CompileWaitfordoneExpr(object* result, i16) override { *result = MakeObject::InitConstant(kTypeInt, 1); }
};

FakeCostate gFakeCostate;

}  // namespace

ExpressionSession::ExpressionSession(CpuKind cpu) : os(cpu) {
  InstallExpressionCompiler();
  gCfgTcptr = 1;  // pointer type checks, as the parameter file's default has them
  calls_ = std::make_unique<FakeCalls>(&calls);
  SetCallCompiler(calls_.get());
  SetCostateExpressions(&gFakeCostate);
  gStackDepth = 0;
}

ExpressionSession::~ExpressionSession() {
  // The cursor still points into line_, which dies with the session; a static buffer gives it a
  // target that lasts.
  static char empty[1];
  SetCurrentLine(empty);
  SetExpressionCompiler(nullptr);
  SetCallCompiler(nullptr);
  SetCostateExpressions(nullptr);
}

void ExpressionSession::Static(const char* name, i16 type, u16 address, i32 modifiers) {
  os.session.Static(name, type, address, modifiers);
}

void ExpressionSession::Local(const char* name, i16 type, i16 offset, i32 modifiers) {
  os.session.Local(name, type, offset, modifiers);
}

std::string ExpressionSession::Statement(const std::string& text) {
  // Kept in a member because the cursor goes on pointing into this buffer after the call returns.
  line_ = text;
  SetCurrentLine(line_.data());
  Expressions().CompileExpressionStatement();
  return gSrcCursor;
}

i32 ExpressionSession::Constant(const std::string& text) {
  line_ = text;
  SetCurrentLine(line_.data());
  return EvalConstantExpression(false);
}

std::vector<std::string> ExpressionSession::Diagnostics() const {
  std::vector<std::string> out;
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next)
    out.push_back(std::to_string(e->line) + ":" + std::to_string(e->column) + ":" + std::to_string(e->number));
  return out;
}

std::vector<int> ExpressionSession::Numbers() const {
  std::vector<int> out;
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next) out.push_back(e->number);
  return out;
}

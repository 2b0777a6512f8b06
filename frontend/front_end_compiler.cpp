/*
 * Forwards the front end's requests to the global reader, the register table and the expression
 * compiler, choosing the evaluator anew at each call.
 */
#include "frontend/front_end_compiler.h"

#include <cstring>

#include "frontend/expression_compiler.h"
#include "frontend/front_end_entries.h"
#include "compcore/input/read_identifier.h"
#include "asm/asm_tables.h"

int CompilerFrontEnd::ReadIdentifier(char* name) {
  if (::ReadIdentifier(name, 0) == 0) return 0;
  return static_cast<int>(std::strlen(name));
}

// Index 0 is a hit too; without the :: the method would call itself.
int CompilerFrontEnd::LookupRegisterName(const char* name) { return ::LookupRegisterName(name) >= 0 ? 1 : 0; }

i16 CompilerFrontEnd::EvalConstInt() {
  return HasExpressionCompiler() ? static_cast<i16>(EvalConstantExpression(true)) : StandInFrontEnd::EvalConstInt();
}

i32 CompilerFrontEnd::EvalConstLong() {
  return HasExpressionCompiler() ? EvalConstantExpression(false) : StandInFrontEnd::EvalConstLong();
}

/*
 * Keeps one pointer for each of three compilers, which the setters fill and the accessors
 * dereference after a null check. The session reset clears all three, so they must be installed
 * again before the next use.
 */
#include "frontend/front_end_entries.h"

#include "support/session_reset.h"
#include "support/xerr.h"

namespace {

ExpressionCompiler* gExpressions = nullptr;
CallCompiler* gCalls = nullptr;
CostateExpressions* gCostateExprs = nullptr;

// Returning a reference spares callers a null test; code that can do without the expression
// compiler asks HasExpressionCompiler first.
template <typename T>
T& Installed(T* entry) {
  if (entry == nullptr) VEK_THROW(xInternal);
  return *entry;
}

void ResetEntries() {
  gExpressions = nullptr;
  gCalls = nullptr;
  gCostateExprs = nullptr;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/front_end_entries",
                                            ResetEntries);

}  // namespace

ExpressionCompiler& Expressions() { return Installed(gExpressions); }
CallCompiler& Calls() { return Installed(gCalls); }
CostateExpressions& CostateExprs() { return Installed(gCostateExprs); }

bool HasExpressionCompiler() { return gExpressions != nullptr; }

void SetExpressionCompiler(ExpressionCompiler* compiler) { gExpressions = compiler; }
void SetCallCompiler(CallCompiler* compiler) { gCalls = compiler; }
void SetCostateExpressions(CostateExpressions* compiler) { gCostateExprs = compiler; }

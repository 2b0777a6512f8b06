#include "frontend/expression_preparse.h"

#include <vector>

#include "compcore/expr/expr_parser.h"
#include "compcore/expr/top_comparison_scan.h"
#include "compcore/input/scanner.h"
#include "support/session_reset.h"

namespace {

// Parser holders not in use. A parse resets its holder's input, lexer, token
// buffer and parser, so a holder gives what a fresh one gives; reusing them
// spares every expression the lexer's and token buffer's allocations. Nested
// pre-parses each take their own.
std::vector<std::unique_ptr<StringParserBlackBox>> gIdleParserHolders;
constexpr std::size_t kIdleParserHolders = 8;

std::unique_ptr<StringParserBlackBox> TakeParserHolder() {
  if (gIdleParserHolders.empty()) return std::make_unique<StringParserBlackBox>();
  std::unique_ptr<StringParserBlackBox> holder = std::move(gIdleParserHolders.back());
  gIdleParserHolders.pop_back();
  return holder;
}

void GiveBackParserHolder(std::unique_ptr<StringParserBlackBox> holder) {
  if (holder != nullptr && gIdleParserHolders.size() < kIdleParserHolders)
    gIdleParserHolders.push_back(std::move(holder));
}

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/expression_preparse",
                                            [] { gIdleParserHolders.clear(); });

}  // namespace

ExpressionPreParse::ExpressionPreParse(bool wanted) : previous_(gParserHolder) {
  if (!wanted) return;
  const TopComparison quick = ScanTopComparison(gSrcCursor);
  if (quick != TopComparison::kUnknown) {
    topIsComparison_ = quick == TopComparison::kYes;
    return;
  }
  holder_ = TakeParserHolder();
  gParserHolder = holder_.get();
  AST* root = ParseExpressionText(gSrcCursor);
  if (root != nullptr) topIsComparison_ = IsComparisonNode(root);
  ExprTreeFree(root);
}

ExpressionPreParse::~ExpressionPreParse() {
  gParserHolder = previous_;
  // Most expressions are compiled without a parse: no holder to give back.
  if (holder_ != nullptr) GiveBackParserHolder(std::move(holder_));
}

#include "frontend/expression_preparse.h"

#include "compcore/expr/expr_parser.h"
#include "compcore/input/scanner.h"

ExpressionPreParse::ExpressionPreParse(bool wanted) : previous_(gParserHolder) {
  if (!wanted) return;
  holder_ = std::make_unique<StringParserBlackBox>();
  gParserHolder = holder_.get();
  root_ = ParseExpressionText(gSrcCursor);
}

ExpressionPreParse::~ExpressionPreParse() {
  ExprTreeFree(root_);
  gParserHolder = previous_;
}

bool IsComparisonNode(const AST* node) {
  if (node == nullptr) return false;
  switch (node->type()) {
    case EQUAL:
    case NOTEQUAL:
    case LESSTHAN:
    case GREATERTHAN:
    case LESSTHANOREQUALTO:
    case GREATERTHANOREQUALTO:
      return true;
    default:
      return false;
  }
}

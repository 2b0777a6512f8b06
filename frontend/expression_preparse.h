// The syntax tree of the expression at the cursor, parsed beside the text by
// the generated parser before the text is compiled. The text decides what is
// compiled; the tree is a guide: it tells whether the expression's top
// operator is a comparison, whose flags a following branch may use.
#pragma once

#include <memory>

#include "platform/types.h"

class AST;
class StringParserBlackBox;

class ExpressionPreParse {
 public:
  // Parses the rest of the line at the cursor when wanted (nothing is
  // consumed) and makes its holder the parser in use until destroyed.
  explicit ExpressionPreParse(bool wanted);
  ~ExpressionPreParse();
  ExpressionPreParse(const ExpressionPreParse&) = delete;
  ExpressionPreParse& operator=(const ExpressionPreParse&) = delete;

  // None when not wanted or when the parser found a syntax error.
  const AST* root() const { return root_; }

 private:
  std::unique_ptr<StringParserBlackBox> holder_;
  StringParserBlackBox* previous_;
  AST* root_ = nullptr;
};

// The six comparison kinds (==, !=, <, >, <=, >=).
bool IsComparisonNode(const AST* node);

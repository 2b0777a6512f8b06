// The syntax tree of the expression at the cursor, parsed beside the text by
// the generated parser before the text is compiled. The text decides what is
// compiled; the tree is a guide: it tells whether the expression's top
// operator is a comparison, whose flags a following branch may use. The plain
// forms get that answer from a quick scan that the parser agrees with, and
// are not parsed.
#pragma once

#include <memory>
#include <optional>

#include "platform/types.h"

class StringParserBlackBox;

class ExpressionPreParse {
 public:
  // Reads the rest of the line at the cursor when wanted (nothing is
  // consumed); a parse makes its holder the parser in use until destroyed.
  explicit ExpressionPreParse(bool wanted);
  ~ExpressionPreParse();
  ExpressionPreParse(const ExpressionPreParse&) = delete;
  ExpressionPreParse& operator=(const ExpressionPreParse&) = delete;

  // Whether the tree's root is a comparison; none when not wanted or when the
  // parser found a syntax error.
  std::optional<bool> TopIsComparison() const { return topIsComparison_; }
  // Whether the parser ran (the quick scan had no answer).
  bool Parsed() const { return holder_ != nullptr; }

 private:
  std::unique_ptr<StringParserBlackBox> holder_;
  StringParserBlackBox* previous_;
  std::optional<bool> topIsComparison_;
};

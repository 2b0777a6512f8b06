// The analyser behind sizeof of a parenthesised expression: it reads one
// expression of the dialect from the source text and works out the operand
// description its value would have (type, levels, dimensions, location,
// symbol, constness), with the diagnostics the expression deserves, and
// emits no code.
#pragma once

#include "frontend/front_end_entries.h"

class TextExpressionAnalyser : public SizeofTextAnalyser {
 public:
  // A comma list at the cursor, up to the first character that does not
  // continue it.
  void AnalyseExpressionText(object* out) override;
};

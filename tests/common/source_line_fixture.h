// A test whose source cursor stands at the start of a line it sets, with the
// session reset around it (character classes built, scanner at an empty line).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"
#include "support/session_reset.h"

class SourceLineTest : public testing::Test {
 protected:
  SourceLineTest() { ResetCompileSession(); }
  ~SourceLineTest() override { ResetCompileSession(); }
  // Puts the cursor at the start of text, column 0.
  void Line(const std::string& text) {
    text_ = text;
    gSrcCursor = text_.data();
    gLineStart = text_.data();
    gSrcColumn = 0;
  }

 private:
  std::string text_;
};

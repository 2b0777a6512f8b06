// A test whose source cursor stands at the start of a line it sets, with the
// character classes built and the scanner reset around it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"

class SourceLineTest : public testing::Test {
 protected:
  SourceLineTest() {
    BuildCharClassTable();
    ResetScanner();
  }
  ~SourceLineTest() override {
    gLeadByteTest = nullptr;
    BuildCharClassTable();
    ResetScanner();
  }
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

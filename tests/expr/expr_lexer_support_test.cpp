// Escape values, line-marker numbers and the line counter behind the lexer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "compcore/expr/expr_lexer_support.h"

namespace {

TEST(ExprLexerSupport, EscapeValues) {
  struct Case {
    const char* text;
    ExprEscapeBase base;
    int value;
  };
  const Case cases[] = {
      {"\\0", ExprEscapeBase::Octal, 0},          {"\\0101", ExprEscapeBase::Octal, 65},
      {"\\0777", ExprEscapeBase::Octal, 0xFF},    {"\\01777", ExprEscapeBase::Octal, 0xFF},
      {"\\65", ExprEscapeBase::Decimal, 65},      {"\\300", ExprEscapeBase::Decimal, 44},
      {"\\0x41", ExprEscapeBase::Hexadecimal, 65}, {"\\0XfF", ExprEscapeBase::Hexadecimal, 255},
      {"\\0x1234", ExprEscapeBase::Hexadecimal, 0x34},
      {"\\0x", ExprEscapeBase::Hexadecimal, 0},   // cut short by a full text buffer
      {"", ExprEscapeBase::Decimal, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExprLexEscapeValue(c.text, c.text + std::strlen(c.text), c.base), c.value) << c.text;
  }
}

TEST(ExprLexerSupport, LineMarkerNumbers) {
  EXPECT_EQ(ExprLexLineMarkerNumber("# 42 x\n"), 42);
  EXPECT_EQ(ExprLexLineMarkerNumber("#\t \t7\n"), 7);
  EXPECT_EQ(ExprLexLineMarkerNumber("#0\n"), 0);
  EXPECT_EQ(ExprLexLineMarkerNumber("# 4294967296\n"), 0);
  EXPECT_EQ(ExprLexLineMarkerNumber("# 4294967297\n"), 1);
}

TEST(ExprLexerSupport, LineCounterWraps) {
  EXPECT_EQ(ExprLexNextLine(1), 2);
  EXPECT_EQ(ExprLexNextLine(INT_MAX), INT_MIN);
  EXPECT_EQ(ExprLexNextLine(-1), 0);
}

TEST(ExprLexerSupport, ReplaceMatchStaysInsideTheBuffer) {
  char text[8] = "\"abcdef";
  char* begexpr = text + 3;
  char* endexpr = nullptr;
  char* nextpos = text + 5;
  ExprLexReplaceMatch(text, 8, &begexpr, &endexpr, &nextpos, '\n');
  EXPECT_STREQ(text, "\"ab\n");
  EXPECT_EQ(nextpos, text + 4);
  EXPECT_EQ(endexpr, text + 3);
  // A zero byte stays in the text; later text goes after it.
  begexpr = text + 1;
  ExprLexReplaceMatch(text, 8, &begexpr, &endexpr, &nextpos, '\0');
  EXPECT_EQ(nextpos, text + 2);
  // The match starts at the last cell: the byte is dropped, the text stays cut.
  char full[8] = "\"abcdef";
  begexpr = full + 7;
  nextpos = full + 7;
  ExprLexReplaceMatch(full, 8, &begexpr, &endexpr, &nextpos, 'x');
  EXPECT_EQ(nextpos, full + 7);
  EXPECT_STREQ(full, "\"abcdef");
}

}  // namespace

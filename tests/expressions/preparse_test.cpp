// The syntax tree parsed beside the text of an expression, and what the
// compile takes from it.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "codegen/value_move.h"
// GoogleTest's FAIL macro would clash with the parser base's FAIL member.
#pragma push_macro("FAIL")
#undef FAIL
#include "compcore/expr/expr_parser.h"
#pragma pop_macro("FAIL")
#include "frontend/expression_preparse.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/type_sizes.h"
#include "support/session_reset.h"
#include "tests/expressions/expression_fixture.h"

namespace {

TEST(ExpressionPreParse, ReadsTheTextAtTheCursorWithoutConsumingIt) {
  struct Case {
    const char* text;
    bool wanted;
    std::optional<bool> comparison;
    bool parsed;  // the quick scan had no answer
  } cases[] = {
      {"a == b) {", true, true, false},
      {"a <= b;", true, true, false},
      {"a + b;", true, false, false},
      {"a = b < c;", true, false, true},
      {"x < f(y = 1);", true, true, true},
      {"(a + b) * c;", true, std::nullopt, true},  // no tree by design: the text alone is compiled
      {"a == b;", false, std::nullopt, false},
  };
  std::string line;
  for (const Case& c : cases) {
    line = c.text;
    SetCurrentLine(line.data());
    StringParserBlackBox* before = gParserHolder;
    {
      ExpressionPreParse parse(c.wanted);
      EXPECT_EQ(parse.TopIsComparison(), c.comparison) << c.text;
      EXPECT_EQ(parse.Parsed(), c.parsed) << c.text;
      EXPECT_EQ(gParserHolder != before, c.parsed) << c.text;
      EXPECT_EQ(gSrcCursor, line.data()) << c.text;
    }
    EXPECT_EQ(gParserHolder, before) << c.text;
  }
  // The scanner lets go of the line before it goes.
  static char empty[1];
  SetCurrentLine(empty);
}

// Holders are reused from parse to parse: a holder that parsed anything
// before (a syntax error, a long list, a trial cut short) gives what a fresh
// one gives, and a parse inside another takes a holder of its own.
TEST(ExpressionPreParse, AReusedHolderParsesAsAFreshOne) {
  const char* const texts[] = {"a = b == c) {", "a + ;", "a <= (b, c, d, e, f, g, h);", "((((a", "x < f(y = 1);",
                               "a + (b);"};
  auto parseAll = [&](std::vector<std::optional<bool>>* results) {
    for (const char* text : texts) {
      std::string line = text;
      SetCurrentLine(line.data());
      ExpressionPreParse parse(true);
      EXPECT_TRUE(parse.Parsed()) << text;
      results->push_back(parse.TopIsComparison());
    }
  };
  ResetCompileSession();
  std::vector<std::optional<bool>> first;
  std::vector<std::optional<bool>> again;
  parseAll(&first);
  parseAll(&again);
  EXPECT_EQ(first, again);
  ASSERT_EQ(first.size(), std::size(texts));
  EXPECT_EQ(first[0], false);
  EXPECT_EQ(first[1], std::nullopt);
  EXPECT_EQ(first[4], true);

  std::string outerLine = "p == q(r = 1);";
  SetCurrentLine(outerLine.data());
  ExpressionPreParse outer(true);
  StringParserBlackBox* outerHolder = gParserHolder;
  {
    std::string innerLine = "r + s(t = 1);";
    SetCurrentLine(innerLine.data());
    ExpressionPreParse inner(true);
    EXPECT_NE(gParserHolder, outerHolder);
    EXPECT_EQ(inner.TopIsComparison(), false);
  }
  EXPECT_EQ(gParserHolder, outerHolder);
  EXPECT_EQ(outer.TopIsComparison(), true);
  static char empty[1];
  SetCurrentLine(empty);
}

TEST(ExpressionPreParse, TheTreeTellsWhetherTheValueIsAComparisons) {
  struct Case {
    const char* text;
    u8 comparison;
  } cases[] = {
      {"x == 1;", 1},
      // The root of a list is its comma, whatever its elements are.
      {"y, x < 2;", 0},
      {"x == 1, y;", 0},
      {"x + 1;", 0},
  };
  for (const Case& c : cases) {
    // The line outlives the session, which lets go of it at its end.
    std::string line = c.text;
    ExpressionSession session(CpuKind::Quendle);
    session.Static("x", kTypeInt, 0x8000);
    session.Static("y", kTypeInt, 0x8002);
    SetCurrentLine(line.data());
    object d;
    Expressions().CompileExpressionList(&d, 1);
    EXPECT_EQ(gTopIsComparison, c.comparison) << c.text;
    EXPECT_TRUE(session.Numbers().empty()) << c.text;
  }
}

}  // namespace

// Conditional compilation.
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "image/build_flags.h"
#include "support/xerr.h"
#include "tests/input/input_fixture.h"

namespace {

using ConditionalsTest = InputTest;

TEST_F(ConditionalsTest, SelectsTheActiveLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    std::vector<int> numbers;
  } cases[] = {
      {"#if 1\none\n#elif 1\ntwo\n#else\nthree\n#endif", {"one"}, {}},
      {"#if 0\none\n#elif 1\ntwo\n#else\nthree\n#endif", {"two"}, {}},
      {"#if 0\none\n#elif 0\ntwo\n#else\nthree\n#endif", {"three"}, {}},
      {"#if 1\na\n#elif 1\n#ifdef X\nb\n#endif\n#else\nc\n#endif\nd", {"a", "d"}, {}},
      {"#if 0\n#define A 1\n#undef B\n#use nothing\n#if 1\nx\n#endif\n#endif\nA", {"A"}, {}},
      {"#define A 2\n#if A - 2\nno\n#else\nyes\n#endif", {"yes"}, {}},
      {"#if 1\nx\n2\n#endif", {"x", "2"}, {}},
      {"#endif\nx", {"x"}, {430}},
      {"#else\n#elif 1\nx", {"x"}, {430, 430}},
      {"#ifdef(\nhidden\n#endif\n#ifndef\nshown\n#endif", {"shown"}, {573, 573}},
      {"# if 0\nx", {"# if 0", "x"}, {}},
      {"#define D\n#ifdef D\nd\n#endif\n#ifndef D\nn\n#endif", {"d"}, {}},
      {"#ifdef D\n#else\n#if 1\nboth\n#endif\n#endif", {"both"}, {}},
      {"#if Unknown\nx\n#endif\ny", {"y"}, {427}},
  };
  for (const Case& c : cases) {
    ResetMacroTable();
    EXPECT_EQ(Texts(c.text), c.lines) << c.text;
    EXPECT_EQ(Numbers(), c.numbers) << c.text;
  }
}

// A conditional a source leaves open is an error at its directive when the
// source ends, and is closed there: the library bodies after the program are
// read, and the headers of a library end the conditionals they opened. A
// source's #else, #elif and #endif reach no level of the text around it.
TEST_F(ConditionalsTest, ASourceClosesTheConditionalsItLeavesOpen) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    std::vector<std::vector<int>> reports;  // number, line, column
  } cases[] = {
      {"p\n#ifdef NEVER\nx", {"p", "body"}, {{9741, 2, 1}}},
      {"#if 1\nx", {"x", "body"}, {{9741, 1, 1}}},
      {"#if 1\n#else\nx", {"body"}, {{9741, 1, 1}}},
      {"#if 1\n  #if 0\n  #endif\nx", {"x", "body"}, {{9741, 1, 1}}},
      {"#if 0\n#ifdef A\n#ifndef B", {"body"}, {{9741, 1, 1}, {9741, 2, 1}, {9741, 3, 1}}},
      {"#use open.lib\np", {"h", "p", "body"}, {{9741, 2, 1}}},
      {"#if 1\n#use shut.lib\np\n#endif", {"p", "body"}, {{430, 1, 6}}},
      {"#if 1\n#use open.lib\np\n#endif", {"h", "p", "body"}, {{9741, 2, 1}}},
  };
  libraries_.AddLibrary("lib/open.lib", "h\n#if 0\nhidden");
  libraries_.AddLibrary("lib/shut.lib", "#endif");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetMacroTable();
    libraries_.SetLinkedBodies("body");
    EXPECT_EQ(Texts(c.text), c.lines);
    std::vector<std::vector<int>> reports;
    for (const Diag& d : Diagnostics()) reports.push_back({d.number, d.line, d.column});
    EXPECT_EQ(reports, c.reports);
    EndProgramInput();
  }
}

// An #if or #elif without a condition (also one whose macros expand to
// nothing) is reported on its own line, where the condition should start, and
// is false.
TEST_F(ConditionalsTest, AMissingConditionIsReportedOnItsOwnLine) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    std::vector<std::vector<int>> reports;  // number, line, column
  } cases[] = {
      {"a\n#if 0\n#elif\nb\n#endif", {"a"}, {{427, 3, 5}}},
      {"a\n#if\nb\n#else\nc\n#endif", {"a", "c"}, {{427, 2, 3}}},
      {"#define E\na\n#if 0\n#elif   E\nb\n#endif", {"a"}, {{427, 4, 9}}},
      {"a\n#if 0\n#elif 1\nb\n#endif", {"a", "b"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetMacroTable();
    EXPECT_EQ(Texts(c.text), c.lines);
    std::vector<std::vector<int>> reports;
    for (const Diag& d : Diagnostics()) reports.push_back({d.number, d.line, d.column});
    EXPECT_EQ(reports, c.reports);
  }
}

TEST_F(ConditionalsTest, AnIfExpressionNeverReadsTheNextLine) {
  EXPECT_EQ(Texts("#if 1 +\n2\n#endif"), (std::vector<std::string>{}));
  EXPECT_EQ(Numbers(), (std::vector<int>{427}));
}

TEST_F(ConditionalsTest, AnIfThatThrowsLeavesTheConstantModeOff) {
  gCompileKind = CompileKind::kWatchBody;  // a watch compile: the report of a bad expression throws
  EXPECT_THROW(Read("#if 1 +\n#endif"), xErr);
  EXPECT_EQ(gConstExprMode, 0);
}

}  // namespace

// Macro definitions and expansion.
#include <string>

#include "compcore/input/builtin_macros.h"
#include "compcore/input/expandable_buffer.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_table.h"
#include "image/map_file.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/input/input_fixture.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/compile_job.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "isa/cpu_kind.h"

namespace {

using MacroTest = InputTest;

TEST_F(MacroTest, DefinitionsAreListedInTheMapWithTheirSourceLine) {
  Texts("x\n#define N 99\ny\n#define F(a) a\n#define N 99\nz");
  const std::string map = MapFileText(MapSegments{});
  const std::string file = std::string(31 - 6, ' ') + " ";
  EXPECT_NE(map.find("\n   N" + std::string(30, ' ') + " prog.c" + file + "    2\n"), std::string::npos) << map;
  EXPECT_NE(map.find("\n   F" + std::string(30, ' ') + " prog.c" + file + "    4\n"), std::string::npos) << map;
  EXPECT_NE(map.find("\n   N" + std::string(30, ' ') + " prog.c" + file + "    5\n"), std::string::npos) << map;
  // A definition outside the input has no file column.
  EndProgramInput();
  ResetInputStack();
  DefineMacro("LATE", "1");
  EXPECT_NE(MapFileText(MapSegments{}).find("\n   LATE" + std::string(27, ' ') + " \n"), std::string::npos);
}

// Each row is a whole small program, with the lines it must leave and the numbers it must report.
// A repeated definition with the same body is silent. One with another body reports 537 and the
// first body stays in force, so A still gives 1. In the last row f(2) leaves 2*g, g takes (9) from
// the rest of the line, and f(9) gives 9*g, whose g is not replaced again.
TEST_F(MacroTest, ExpandsLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    std::vector<int> numbers;
  } cases[] = {
      {"#define A 1\n#define A 1\nA", {"1"}, {}},
      {"#define A 1\n#define A 2\nA", {"1"}, {537}},
      {"#define F(x) 0x1F+x\nF(2)", {"0x1F+2"}, {}},
      {"#define P(a,b) a##b\nP(x,y)", {"xy"}, {}},
      {"#define P(a,b) a ## b\n#define x 1\nP(x,y) x", {"xy 1"}, {}},
      {"#define G (1)\nG", {"(1)"}, {}},
      {"#define E() e\nE() E", {"e E"}, {}},
      {"#define A B\n#define B A\nA B", {"A B"}, {}},
      {"#define S(x) #x\nS(a \"b\" c)", {"\"a \\\"b\\\" c\""}, {}},
      {"#define S(x) #x\nS('\\n')", {"\"'\\\\n'\""}, {}},
      {"#define F(x) [x]\nF\n(1)\nz", {"[1]", "z"}, {}},
      {"#define F(x) [x]\nF\nz", {"F", "z"}, {}},
      {"#define F(x,y) [x|y]\nF(a\n,b)", {"[a|b]"}, {}},
      {"#define F(x) [x]\nF(ab\ncd)", {"[abcd]"}, {}},
      {"#define F(x) [x]\nF(1,2) F()", {"[]"}, {536}},
      {"#define Q(x) x\nQ( (1,2) )", {"(1,2)"}, {}},
      {"#define I(x) x\n#define J 5\nI(J)", {"5"}, {}},
      {"#define CAT(a,b) a##b\n#define J 5\nCAT(J,J)", {"JJ"}, {}},
      {"#define N 1\nN 0x1N 10N 1N", {"1 0x1N 10N 11"}, {}},
      {"\"ab\"  \"cd\" 'x' \"e\"", {"\"abcd\" 'x' \"e\""}, {}},
      {"a = \"x\"\nb = \"y\"\nc = \"z\"", {"a = \"x\"", "b = \"y\"", "c = \"z\""}, {}},
      // A numeric escape that ends a piece is written whole, so the next piece cannot lengthen it.
      {"\"\\x1b\" \"A\"", {"\"\\033A\""}, {}},
      {"#define E \"\\1\"\nE \"23\" \"\\B1\" \"0\"", {"\"\\00123\\0010\""}, {}},
      {"\"\\x4g\" \"1\" \"\\123\" \"4\" \"\\\\\" \"1\"", {"\"\\x4g1\\1234\\\\1\""}, {}},
      {"s = \"open", {"s = \"open"}, {492}},
      {"#define H(x) x x\n#define K H(1)\nK", {"1 1"}, {}},
      {"#define f(a) a*g\n#define g(a) f(a)\nf(2)(9)", {"2*9*g"}, {}},
  };
  for (const Case& c : cases) {
    // The rows reuse names such as A and F with different bodies. Without the reset an A left over
    // as 1 would make a later #define A B a clash and add a 537.
    ResetMacroTable();
    EXPECT_EQ(Texts(c.text), c.lines) << c.text;
    EXPECT_EQ(Numbers(), c.numbers) << c.text;
  }
}

// The line reader marks a line that no macro can change, so that the expander
// keeps it as it is: a name is found at each way a byte reaches the line, also
// when its first byte began a name only on the line before.
TEST_F(MacroTest, ANameReachedAnyWayByTheLineReaderIsExpanded) {
  struct Case {
    const char* text;
    // The text, line and column of the single line left after the directives. The column is
    // 1-based and belongs to the first character that is not blank, so two leading blanks give 3.
    // A line joined by a continuation keeps the number of its first physical line.
    ReadLine want;
  } cases[] = {
      {"#define Q 7\nQ;", {"7;", 2, 1}},
      {"#define q 7\n  x = q;", {"x = 7;", 2, 3}},
      {"#define Q 7\nx = 2/Q;", {"x = 2/7;", 2, 1}},
      {"#define Q 7\nx = 2/* c */Q;", {"x = 2 7;", 2, 1}},
      {"#define Q 7\nx = \\Q;", {"x = \\7;", 2, 1}},
      {"#define Q 7\nx = \\\nQ;", {"x = 7;", 2, 1}},
      {"#define Q 7\n#define R Q\n x  =  R + 10", {"x = 7 + 10", 3, 2}},
      {"#define Q 7\n\n   x  =  10", {"x = 10", 3, 4}},
  };
  for (const Case& c : cases) {
    ResetMacroTable();
    std::vector<ReadLine> lines = Read(c.text);
    // The checks below index lines[0], so a wrong count must end the test here.
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_EQ(lines[0].text, c.want.text) << c.text;
    EXPECT_EQ(lines[0].line, c.want.line) << c.text;
    EXPECT_EQ(lines[0].column, c.want.column) << c.text;
    EXPECT_TRUE(Diagnostics().empty()) << c.text;
  }
}

// A stored body writes each use of a parameter as its zero-based index between two escape bytes,
// so the body b a of L(a,b) becomes index 1, a blank and index 0. The C++ literals are split after
// \x1b because a hex escape would otherwise take in the digit that follows. A bad parameter name,
// as in V(a,1), reports 534 but still defines the macro with the parameter before it.
TEST_F(MacroTest, DefineParsesParameterLists) {
  struct Case {
    const char* line;
    const char* name;
    const char* body;  // null: not defined
    int params;
    // Tells a macro with an empty parameter list from one with none, since paramCount is 0 for
    // both. E() is 1, while G (1) is 0 because a blank comes between the name and the bracket.
    int functionLike;
    std::vector<int> numbers;
  } cases[] = {
      {"#define P(a,b) a##b", "P", "\x1b" "0\x1b##\x1b" "1\x1b", 2, 1, {}},
      {"#define G (1)", "G", "(1)", 0, 0, {}},
      {"#define E() x", "E", "x", 0, 1, {}},
      {"#define H(x) 0x1F+x", "H", "0x1F+\x1b" "0\x1b", 1, 1, {}},
      {"#define L( a , b ) b a", "L", "\x1b" "1\x1b \x1b" "0\x1b", 2, 1, {}},
      {"#define D(a,a) a", "D", nullptr, 0, 0, {491}},
      {"#define U(a", "U", nullptr, 0, 0, {758}},
      {"#define V(a,1) a", "V", "\x1b" "0\x1b", 1, 1, {534}},
      {"#define W+1", "W", nullptr, 0, 0, {2108}},
      {"#define __LINE__ 3", "__LINE__", nullptr, 0, 0, {490}},
      {"#define", "", nullptr, 0, 0, {490}},
      {"#define Q(x) x+'a'", "Q", "\x1b" "0\x1b+'a'", 1, 1, {}},
      // An escape byte of the text is doubled in a body with markers, and kept in one without.
      {"#define T(x) x\x1b\"\x1b\"", "T", "\x1b" "0\x1b\x1b\x1b\"\x1b\x1b\"", 1, 1, {}},
      {"#define O \x1b" "0\x1b", "O", "\x1b" "0\x1b", 0, 0, {}},
  };
  for (const Case& c : cases) {
    ResetMacroTable();
    Texts(c.line);
    macroinfo* m = c.name[0] != 0 && c.body != nullptr ? gMacroTable.Find(c.name) : nullptr;
    if (c.body == nullptr) {
      // Absence is not checked for two rows. A bare #define has no name to look up, and __LINE__
      // exists as a builtin although its redefinition is refused with 490.
      if (c.name[0] != 0 && std::string(c.name) != "__LINE__") {
        EXPECT_EQ(gMacroTable.Find(c.name), nullptr) << c.line;
      }
    } else {
      ASSERT_NE(m, nullptr) << c.line;
      EXPECT_STREQ(m->body, c.body) << c.line;
      EXPECT_EQ(m->paramCount, c.params) << c.line;
      EXPECT_EQ(m->isFunctionLike, c.functionLike) << c.line;
    }
    EXPECT_EQ(Numbers(), c.numbers) << c.line;
  }
}

// Source text may hold bytes that look exactly like a stored parameter marker, and they must come
// out unchanged. In G(1,2) the typed escape, 1, escape stays as three bytes instead of turning
// into the second argument, while the real parameter b becomes 2.
TEST_F(MacroTest, EscapeBytesInBodiesAreText) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"#define A \x1b" "4294967295\x1b\nA;", "\x1b" "4294967295\x1b;"},
      {"#define B x\x1by\nB;", "x\x1by;"},
      {"#define F(a) a\x1b" "0\x1b\nF(1);", "1\x1b" "0\x1b;"},
      {"#define G(a,b) \x1b" "1\x1b b \"\x1b" "0\x1b\"\nG(1,2);", "\x1b" "1\x1b 2 \"\x1b" "0\x1b\";"},
      {"#define S(a) #a\x1b\nS(q);", "\"q\"\x1b;"},
      {"#define P(a) a##\x1b" "0\x1b\nP(x);", "x\x1b" "0\x1b;"},
  };
  for (const Case& c : cases) {
    ResetMacroTable();
    EXPECT_EQ(Texts(c.text), (std::vector<std::string>{c.line})) << c.text;
    EXPECT_TRUE(Diagnostics().empty()) << c.text;
  }
}

TEST_F(MacroTest, CallsNestedInArgumentsAreBoundedPerLine) {
  // Builds the definition of f and one line of nested calls, so a depth of 2 gives f(f(1)); on the
  // second line.
  auto nested = [](int depth) {
    std::string text = "#define f(x) x\n";
    for (int i = 0; i < depth; ++i) text += "f(";
    return text + "1" + std::string(static_cast<size_t>(depth), ')') + ";";
  };
  EXPECT_EQ(Texts(nested(300)), (std::vector<std::string>{"1;"}));
  EXPECT_TRUE(Diagnostics().empty());
  // Every level reads its argument again: 10,000 levels end with the limit error.
  EXPECT_THROW(Texts(nested(10000)), xCCErrOvflo);
  // The second text defines f again with the same body, which reports nothing, so the limit error
  // stands alone.
  EXPECT_EQ(Numbers(), (std::vector<int>{463}));
}

TEST_F(MacroTest, AnExpansionThatThrowsLeavesNoLevelOrMacroActive) {
  // In a watch compile the report of a wrong argument count throws: on the
  // line itself, in a pre-expanded argument, and in a macro's replacement.
  gCompileKind = CompileKind::kWatchBody;
  // One text for each place where the count can be wrong: the line itself, an argument that is
  // itself a call, and the body of F, which is still being replaced when G throws.
  for (const char* text : {"#define G(x) x\nG(1,2);", "#define G(x) x\nG(G(1,2));",
                           "#define G(x) x\n#define F G(1,2)\nF;"}) {
    ResetMacroTable();
    try {
      Read(text);
      ADD_FAILURE() << "no exception: " << text;
    } catch (const xWatch& w) {
      EXPECT_NE(w.Text().find("536:"), std::string::npos) << w.Text();
    }
    // The exception leaves from the middle of an expansion, so the depth, the count of active
    // macros and each macro's own count must all be back at zero. A macro left active would look
    // as if its own replacement were still being read.
    EXPECT_EQ(gExpansionDepth, 0) << text;
    for (const char* name : {"G", "F"}) {
      // F is defined only by the third text, so for the other two the lookup gives null and is
      // skipped.
      macroinfo* m = gMacroTable.Find(name);
      if (m != nullptr) {
        EXPECT_EQ(m->activeCount, 0) << text << " " << name;
      }
    }
    EXPECT_EQ(gActiveMacroCount, 0) << text;
  }
}

// The limit is 32, and the loop builds p0 to p32 and a0 to a32, one more than fits. A definition
// over the limit is dropped as a whole and the message carries the limit.
TEST_F(MacroTest, ThirtyThreeParametersOrArgumentsAreRefused) {
  std::string params;
  std::string args;
  for (int i = 0; i < 33; ++i) {
    params += (i ? ",p" : "p") + std::to_string(i);
    args += (i ? ",a" : "a") + std::to_string(i);
  }
  Texts("#define M(" + params + ") x");
  EXPECT_EQ(gMacroTable.Find("M"), nullptr);
  EXPECT_EQ(Diagnostics().at(0).message, "prog.c|533:32");
  ResetMacroTable();
  // The one call draws two reports: 535 for more arguments than can be held, then 536 because F
  // takes a single one. The call vanishes and reading goes on after its closing bracket, so tail
  // survives.
  EXPECT_EQ(Texts("#define F(x) x\nF(" + args + ") tail"), (std::vector<std::string>{"tail"}));
  EXPECT_EQ(Numbers(), (std::vector<int>{535, 536}));
}

// A call whose ')' never comes before the input ends is an error at the
// macro's name, naming it, and the call disappears: on the line itself (its
// arguments read on over the following lines), and after a replacement that
// opens it.
TEST_F(MacroTest, AnUnclosedCallIsReportedAtItsName) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    int line;
    int column;
  } cases[] = {
      {"#define F(x) x\nint a;\n  b = F(1,\n 2", {"int a;", "b = "}, 3, 7},
      {"#define F(x) x\nF(", {}, 2, 1},
      {"#define F(x) x\n#define G F(\nq G 1", {"q "}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetMacroTable();
    EXPECT_EQ(Texts(c.text), c.lines);
    const std::vector<Diag> reports = Diagnostics();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, 9751);
    EXPECT_EQ(reports[0].message, "prog.c|9751:F");
    EXPECT_EQ(reports[0].line, c.line);
    EXPECT_EQ(reports[0].column, c.column);
  }
}

// The directive is refused with 2139 and the entry is left alone, so the use of __LINE__ on the
// next line adds no report.
TEST_F(MacroTest, UndefOfABuiltinIsRefused) {
  Texts("#undef __LINE__\nint x = __LINE__;");
  EXPECT_EQ(Numbers(), (std::vector<int>{2139}));
  EXPECT_NE(LookupMacroBody("__LINE__"), nullptr);
}

TEST_F(MacroTest, ReplacementsReportAtTheMacroName) {
  StartProgramOnly("#define F(x) (x + 1)\n  y = F(\n   2) z;");
  // The line is read by hand so that the cursor and the position buffers of this one line can be
  // inspected. Nothing below holds if no line was read, hence the assertion.
  ASSERT_TRUE(ReadCompilerLine());
  EXPECT_STREQ(gSrcCursor, "y = (2 + 1) z;");
  // y at 2:3; the replacement takes the name's position 2:7; z comes from line 3.
  std::vector<std::pair<int, int>> want = {{2, 3}, {2, 7}, {2, 7}, {3, 7}};
  std::vector<size_t> at = {0, 4, 8, 12};
  for (size_t i = 0; i < at.size(); ++i) {
    EXPECT_EQ(gExpandedLineLines->data[at[i]], want[i].first) << at[i];
    EXPECT_EQ(gExpandedLineColumns->data[at[i]], want[i].second) << at[i];
  }
}

TEST_F(MacroTest, DeeplyNestedMacrosClosingTogetherNeedNoFixedBlock) {
  // 100 object-like macros that all close at the same point.
  std::string text = "#define M0 end\n";
  // Each macro names the one before it, so M99 passes through 100 replacements before it reaches
  // end, and all of them finish right after that word.
  for (int i = 1; i < 100; ++i) text += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + "\n";
  text += "M99;";
  EXPECT_EQ(Texts(text), (std::vector<std::string>{"end;"}));
  EXPECT_TRUE(Diagnostics().empty());
  // 128 different macros active at once run out of slots.
  ResetMacroTable();
  text = "#define N0 end\n";
  // Starting from N129 the chain would need all 130 names open at the same time, which is more
  // than there are slots.
  for (int i = 1; i < 130; ++i) text += "#define N" + std::to_string(i) + " N" + std::to_string(i - 1) + "\n";
  text += "N129";
  Texts(text);
  // Only the first report matters here, and the assertion keeps the index below from reading an
  // empty list.
  ASSERT_FALSE(Diagnostics().empty());
  EXPECT_EQ(Diagnostics()[0].message, "prog.c|539:127");
}

// Setting the line body must reach the current entry for __LINE__ after a full reset or the
// removal of another macro as well as when nothing changed. The bodies also shrink and grow: 3
// written after 12345 must not leave old digits behind it.
TEST_F(MacroTest, TheLineMacrosRecordIsFoundAgainAfterRemovals) {
  struct Step {
    void (*change)();  // what happens to the table before the line is set
    const char* line;
  } steps[] = {
      {[] {}, "7"},
      {[] {}, "12345"},
      {[] {}, "3"},
      {[] { ResetMacroTable(); }, "8"},
      {[] {
         DefineMacro("X", "1");
         UndefineMacro("X");
       },
       "9"},
      {[] { ResetMacroTable(); }, "11"},
  };
  for (const Step& step : steps) {
    step.change();
    gMacroTable.SetLineBody(step.line);
    ASSERT_NE(LookupMacroBody("__LINE__"), nullptr) << step.line;
    EXPECT_STREQ(LookupMacroBody("__LINE__"), step.line);
  }
  EXPECT_EQ(Texts("a = __LINE__;\n#define Y 2\n#undef Y\nb = __LINE__;"),
            (std::vector<std::string>{"a = 1;", "b = 4;"}));
}

// Each new line sets __LINE__: the next number is counted up in the body in
// place, any other is written anew; either way the body spells the number.
TEST_F(MacroTest, TheLineNumberIsSpelledAfterEveryKindOfStep) {
  struct Step {
    void (*change)();  // what happens before the number is set
    int line;
  } steps[] = {
      {[] {}, 1},
      {[] {}, 2},
      {[] {}, 9},
      {[] {}, 10},
      {[] {}, 11},
      {[] {}, 99},
      {[] {}, 100},
      {[] {}, 199},
      {[] {}, 200},
      {[] {}, 2999},
      {[] {}, 3000},
      {[] {}, 9999},
      {[] {}, 10000},
      {[] {}, 10001},
      {[] {}, 7},  // back: a restart reads lines again
      {[] {}, 8},
      {[] {}, 32767},
      {[] {}, -32768},  // the 16-bit line counter wraps
      {[] {}, -32767},
      {[] {}, 0},
      {[] {}, 1},
      {[] { gMacroTable.SetLineBody("19"); }, 20},
      {[] { SetMacroBody("__LINE__", "a body longer than any number"); }, 21},
      {[] {}, 22},
      {[] { ResetMacroTable(); }, 23},
      {[] {}, 24},
      {[] {
         DefineMacro("X", "1");
         UndefineMacro("X");
       },
       25},
      {[] {}, 999999999},
      {[] {}, 1000000000},
  };
  // The steps share one table and depend on their order, because the number before decides how the
  // next is written. 10 after 9 and 200 after 199 are counted up with a carry, while 99 after 11
  // is a jump. -32767 after -32768 is the next number, yet its digits go down, so raising the last
  // digit would spell -32769. Where the body was replaced or the table reset in between, the old
  // digits can't be counted on.
  for (const Step& step : steps) {
    step.change();
    gMacroTable.SetLineNumber(step.line);
    ASSERT_NE(LookupMacroBody("__LINE__"), nullptr) << step.line;
    EXPECT_STREQ(LookupMacroBody("__LINE__"), std::to_string(step.line).c_str());
  }
  // Lines read one after the other, across a carry of every digit.
  std::string text;
  // 120 lines take the number through the carries 9 to 10 and 99 to 100 with the real line reader
  // doing the stepping.
  for (int line = 1; line <= 120; ++line) text += "x = __LINE__;\n";
  const std::vector<std::string> lines = Texts(text);
  ASSERT_EQ(lines.size(), 120u);
  for (int line = 1; line <= 120; ++line)
    EXPECT_EQ(lines[static_cast<size_t>(line - 1)], "x = " + std::to_string(line) + ";");
}

TEST_F(MacroTest, PredefinedMacrosFollowTheCompileKind) {
  gCompilingBios = 1;
  gTargetCpuKind = CpuKind::Z180;
  Texts("x");
  EXPECT_STREQ(LookupMacroBody("TARGETCPU"), "Z180");
  EXPECT_STREQ(LookupMacroBody("QNK"), "1");
  EXPECT_STREQ(LookupMacroBody("CC_VER"), "0x725");
  EXPECT_STREQ(LookupMacroBody("NO_BIOS"), "1");
  // The macro table is not reset before the second program. NO_BIOS therefore keeps its first
  // body, as any name does when a later definition clashes, and the clash accounts for the single
  // 537 expected below.
  gCompilingBios = 0;
  gIncludeBiosFlag = true;
  EXPECT_EQ(Texts("CC_VER ROM"), (std::vector<std::string>{"0x725 1"}));
  EXPECT_STREQ(LookupMacroBody("NO_BIOS"), "1");
  EXPECT_EQ(Numbers(), (std::vector<int>{537}));
}

TEST_F(MacroTest, BuiltinFileAndDateValues) {
  gMainFileName = "C:\\src\\a.c";
  // Each backslash of the path is doubled and the quotes are part of the value, so the expansion
  // is a valid string literal.
  EXPECT_EQ(Texts("__FILE__"), (std::vector<std::string>{"\"C:\\\\src\\\\a.c\""}));
  std::tm t{};
  // In std::tm years count from 1900 and months from 0, so 126 and 2 mean March 2026. The expected
  // day keeps a leading zero, and both results carry their own quotes.
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  char date[32];
  char time[32];
  FormatBuildDate(t, date, sizeof date, time, sizeof time);
  EXPECT_STREQ(date, "\"Mar 05 2026\"");
  EXPECT_STREQ(time, "\"07:08:09\"");
}

// Each byte is added to the hash shifted left by 4, and the result is reduced by the table size.
// For ab that is 97 * 16 + 98 = 1650, below 4001 and so unchanged. The byte 0xff adds -1, giving
// 0xFFFFFFFF; folding the top four bits down and clearing them leaves 0x0FFFFF0F.
TEST_F(MacroTest, MacroHashIsTheElfHashOverSignedBytes) {
  macrotable table(4001);
  EXPECT_EQ(table.MacroHash(""), 0u);
  EXPECT_EQ(table.MacroHash("A"), 65u);
  EXPECT_EQ(table.MacroHash("ab"), ((97u << 4) + 98u) % 4001u);
  // A byte above 127 counts as negative.
  EXPECT_EQ(table.MacroHash("\xff"), 0x0FFFFF0Fu % 4001u);
}

TEST_F(MacroTest, TableChainsCollisionsAndIsEmptyAfterAClear) {
  // The codes of a and d are 97 and 100, and both leave 1 when divided by 3. Removing or clearing
  // in the still empty table must do nothing.
  macrotable table(3);  // "a" and "d" share a bucket
  EXPECT_EQ(table.Find("a"), nullptr);
  table.Undefine("a");
  table.Clear(0);
  EXPECT_TRUE(table.Define("a", "1", 0, 0));
  EXPECT_TRUE(table.Define("d", "2", 0, 0));
  EXPECT_STREQ(table.Find("a")->body, "1");
  EXPECT_STREQ(table.Find("d")->body, "2");
  // Removing one name of a shared bucket must keep the rest of its chain reachable.
  table.Undefine("a");
  EXPECT_EQ(table.Find("a"), nullptr);
  EXPECT_STREQ(table.Find("d")->body, "2");
  table.Clear(0);
  EXPECT_EQ(table.Find("d"), nullptr);
  // d had the body 2 before the clear. Defining it as 3 without a report shows that nothing of the
  // old entry is left to clash with.
  EXPECT_TRUE(table.Define("d", "3", 0, 0));
  EXPECT_STREQ(table.Find("d")->body, "3");
  EXPECT_TRUE(Diagnostics().empty());
}

// A false answer must mean the name is surely absent, while a true one may be mistaken and only
// calls for the real lookup. Eight names in seven buckets also force at least one bucket to be
// shared.
TEST_F(MacroTest, TheQuickAnswerNeverMissesANameOfTheTable) {
  macrotable table(7);
  const std::string names[] = {"a", "ab", "Zq", "\xE9t\xE9", "_x", std::string(30, 'k'), std::string(31, 'k'),
                               std::string(40, 'm')};
  for (const std::string& n : names) table.Define(n.c_str(), "1", 0, 0);
  for (const std::string& n : names) {
    EXPECT_TRUE(table.MayHold(n.c_str(), static_cast<int>(n.size()))) << n;
    // The expander looks names up by their first 32 bytes.
    if (n.size() > 32) {
      EXPECT_TRUE(table.MayHold(n.c_str(), 32)) << n;
    }
  }
  // The expected answers follow the first byte and the length. _y and Zz pass because _x and Zq
  // agree with them in both, while abc fails since no name starting with a has three bytes. Long
  // lengths are not told apart: 33 times k passes on the strength of the 31-byte name.
  struct Case {
    std::string name;
    bool may;
  } others[] = {{"b", false},  {"abc", false}, {"zq", false}, {"\xE9t", false}, {"_y", true},
                {"Zz", true},  {std::string(29, 'k'), false}, {std::string(33, 'k'), true}, {"mm", false}};
  for (const Case& c : others) EXPECT_EQ(table.MayHold(c.name.c_str(), static_cast<int>(c.name.size())), c.may) << c.name;
  table.Clear(0);
  for (const std::string& n : names) EXPECT_FALSE(table.MayHold(n.c_str(), static_cast<int>(n.size()))) << n;
}

// A line past what the compiler holds ends the compile with 463, whose text
// tells a line too long as read (one physical line, or many joined by
// continuations, a long macro argument among them) from one that only its
// macros make too long.
TEST_F(MacroTest, ALineTooLongEndsTheCompileSayingWhatMadeItSo) {
  // The sizes come from repetition: 20,000 copies of 1+ make 40,000 characters in one physical
  // line. In the last row the source is short, but five nested calls of A, each giving eight
  // copies, make 8^5 = 32,768 copies of a ten-digit number.
  auto repeat = [](const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"int a = " + repeat("1+", 20000) + "1;", "9791:"},
      {"#define F(x) x\nint a = F(" + repeat("1+", 16300) + "1);", "9791:"},
      {"#define F(x) x\nint a = F(" + repeat("1+\\\n", 16300) + "1);", "9791:"},
      {"#define A(x) x x x x x x x x\n#define B(x) A(A(A(A(A(x)))))\nB(1234567890);", "463:"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(Texts(c.text), xCCErrOvflo) << c.text.substr(0, 40);
    const std::vector<Diag> reports = Diagnostics();
    ASSERT_EQ(reports.size(), 1u) << c.text.substr(0, 40);
    EXPECT_EQ(reports[0].number, 463);
    EXPECT_EQ(reports[0].message, "prog.c|" + c.message) << c.text.substr(0, 40);
    // The compile's teardown, then the fixture's set-up again.
    EndProgramInput();
    ResetCompileSession();
    // Cleared by hand after the session reset, so that the next row does not begin as a compile
    // that was already aborted.
    gCompileAborted = 0;
    SetLibraryServices(&libraries_);
    SetDirectiveHandlers(&handlers_);
    SetCompileHost(&host_);
    gMainFileName = "prog.c";
  }
}

// The first character allocates 512 elements. The text buffer ends at 65,024, which is 127 * 512,
// and the position buffer at 32,256, which is 63 * 512. The byte counts include one spare element:
// 65,024 + 1 for characters and 2 * (32,256 + 1) = 64,514 for two-byte positions.
TEST_F(MacroTest, BuffersGrowInStepsAndStopBeforeTheLimit) {
  SetDiagnosticFile("prog.c", 1);
  TextBuffer text;
  EXPECT_EQ(text.capacity, 0);
  text.Put('a');
  EXPECT_EQ(text.capacity, 512);
  // The loop has no end of its own; the limit error thrown by Put is what leaves it.
  EXPECT_THROW(
      for (;;) text.Put('x'), xCCErrOvflo);
  EXPECT_EQ(text.capacity, 65024);
  EXPECT_EQ(text.allocBytes, 65025);
  ResetCompileSession();
  gCompileAborted = 0;
  SetDiagnosticFile("prog.c", 1);
  PositionBuffer positions;
  EXPECT_THROW(
      for (;;) positions.Put(1), xCCErrOvflo);
  EXPECT_EQ(positions.capacity, 32256);
  EXPECT_EQ(positions.allocBytes, 64514);
  EXPECT_EQ(Numbers(), (std::vector<int>{463}));
}

}  // namespace

namespace {

TEST_F(MacroTest, BufferReaderAppliesAndUndoesMarkers) {
  macroinfo m{0, 0, 0, nullptr};
  // The number in a marker selects this slot. Reading -3 makes the macro in slot 3 active, and
  // reading 3 ends that again.
  gActiveMacros[3] = &m;
  TextBuffer b;
  b.markers = 1;
  b.PutMarker(-3);
  b.Put('x');
  b.PutMarker(3);
  b.Put('y');
  b.pos = 0;
  b.applyMarks = 1;
  TextBuffer recorded;
  b.recorder = &recorded;
  EXPECT_EQ(b.GetChar(), 'x');
  EXPECT_EQ(m.activeCount, 1);
  EXPECT_EQ(b.GetChar(), 'y');
  EXPECT_EQ(m.activeCount, 0);
  // Pushing y back also takes back the marker read just before it, so the macro is active once
  // more. Only x then counts as consumed, because markers are not visible text.
  b.UngetChar();
  EXPECT_EQ(m.activeCount, 1);
  EXPECT_EQ(b.VisibleConsumed(), 1);
  // What is not read yet, markers included, moves to another buffer.
  TextBuffer rest;
  rest.markers = 1;
  rest.Append(b);
  // The unread part is the closing marker, which takes four bytes, and then y at index 4.
  EXPECT_EQ(rest.end, 5);
  EXPECT_EQ(rest.data[4], 'y');
  // In the full buffer y is at index 9: four marker bytes, x, four marker bytes. Reading it again
  // as a pushed-back character must end the macro again, yet the recorder holds y only once.
  b.pos = 9;
  b.pushedBack = 1;
  EXPECT_EQ(b.GetChar(), 'y');
  EXPECT_EQ(m.activeCount, 0);
  EXPECT_EQ(std::string(recorded.data, recorded.end), "xy");
  EXPECT_EQ(b.VisibleLength(), 2);
  // The slot points at a local variable and must be emptied before that goes out of scope.
  gActiveMacros[3] = nullptr;
}

// Three buffers are given back to a pool that holds two, so one is not kept. Which one comes out
// again is not fixed, but it must be empty even though a was returned with a character in it.
TEST_F(MacroTest, PoolsKeepAtMostTheirCapacity) {
  ReuseExpandableBuffers<char> pool(2);
  TextBuffer* a = pool.Take();
  TextBuffer* b = pool.Take();
  TextBuffer* c = pool.Take();
  a->Put('a');
  pool.Give(a);
  pool.Give(b);
  pool.Give(c);
  EXPECT_EQ(pool.count(), 2);
  TextBuffer* again = pool.Take();
  EXPECT_EQ(again->end, 0);
  pool.Give(again);
}

}  // namespace

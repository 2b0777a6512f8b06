// The input stack: prologue, program lines, library headers and bodies.
#include <string>

#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "tests/input/input_fixture.h"
#include "compcore/input/compile_job.h"
#include "image/build_flags.h"

namespace {

// Drives the input stack at two levels and checks the text, positions and reports that come out.
// RawLines and the direct calls to GetNextSourceLine see lines before directives or macros act on
// them, so "#use default.h" shows up as plain text. Read, Texts and ReadCompilerLine show what the
// compiler sees after that work. The tests share the global input state, so flags such as
// gCompilingBios and gWatchCompileActive are set before the input is begun, and gInputState or
// gSrcCursor is looked at after a read or a switch.
class InputStackTest : public InputTest {
 protected:
  // Raw lines straight from the input stack, at most limit of them.
  std::vector<std::string> RawLines(const std::string& text, int limit = 20) {
    // The fixture member owns the text because SetProgramText is handed only a raw pointer, which
    // must stay valid while lines are read.
    program_ = std::make_unique<MemoryProgramText>(text);
    SetProgramText(program_.get());
    BeginProgramInput(0, 0);
    std::vector<std::string> lines;
    for (int i = 0; i < limit; ++i) {
      const char* l = GetNextSourceLine();
      // A null pointer means the end of the input; an empty line is a valid pointer to "" and is
      // kept.
      if (l == nullptr) break;
      lines.emplace_back(l);
    }
    return lines;
  }
};

TEST_F(InputStackTest, ProgramCompileStartsWithTheProgramPrologue) {
  // The prologue is four lines, two of them empty here, so program text starts at index 4. Other
  // tests count on that offset.
  EXPECT_EQ(RawLines("int a;"), (std::vector<std::string>{"", "", "#use default.h", "", "int a;"}));
}

TEST_F(InputStackTest, BiosCompileStartsWithTheBiosPrologue) {
  gCompilingBios = 1;
  EXPECT_EQ(RawLines("bios"), (std::vector<std::string>{"#define ROM 1", "#define CC_VER 0x725", "",
                                                          "#define __Quillon__ 0x725", "bios"}));
  // gCompilingBios is still 1 here, so the load flag alone turns the first line from ROM 1 into
  // ROM 0.
  gLoadFlags = kLoadBoard;
  EXPECT_EQ(RawLines("bios")[0], "#define ROM 0");
}

TEST_F(InputStackTest, ProgramFileLinesFollowTheStreamRules) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b", ""}},
      {"a\r\n\r\nb\r", {"a", "", "b", ""}},
      {"a\rb\r\rc", {"a", "b", "", "c"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = RawLines(c.text);
    // Drops the four prologue lines; the erase is valid only while at least four lines were
    // delivered.
    lines.erase(lines.begin(), lines.begin() + 4);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST_F(InputStackTest, LongLinesAreDeliveredWhole) {
  std::string longLine(5000, 'x');
  std::vector<std::string> lines = RawLines("a\n" + longLine + "\nb");
  // Four prologue lines and three program lines make 7, so the long line stands at index 5.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], longLine);
  EXPECT_EQ(lines[6], "b");
}

TEST_F(InputStackTest, ProgramsOfMoreThan65535LinesAreReadOnce) {
  constexpr int kLines = 70000;
  std::string text;
  for (int i = 0; i < kLines; ++i) text += "p" + std::to_string(i) + "\n";
  // The prologue, every line once, the empty line after the last newline.
  std::vector<std::string> lines = RawLines(text, kLines + 100);
  // 4 + 70000 + 1 = 70005. The limit of kLines + 100 leaves room for lines read twice to show up
  // as a wrong count.
  ASSERT_EQ(lines.size(), 4u + kLines + 1u);
  EXPECT_EQ(lines[4 + 65536], "p65536");
  EXPECT_EQ(lines[4 + kLines - 1], "p69999");
}

TEST_F(InputStackTest, ForcedBodiesReturnAfterTheLineReadLastPastThe16BitCounter) {
  libraries_.SetLinkedBodies("lib1");
  std::string text;
  for (int i = 0; i < 65540; ++i) text += "p" + std::to_string(i) + "\n";
  StartProgramOnly(text);
  // Reads p0 to p65537, which is 65538 lines; in 16 bits that count would be 2, so a return by
  // such a counter would land near the program's start.
  for (int i = 0; i <= 65537; ++i) ASSERT_STREQ(GetNextSourceLine(), ("p" + std::to_string(i)).c_str());
  SwitchToLibraryBodies(1);
  EXPECT_STREQ(gSrcCursor, "lib1");
  // Dropping "lib1" and skipping blanks uses up the only body line, so the bodies are at their end
  // before the switch back.
  DiscardCurrentLine();
  SkipBlanks();
  SwitchToLibraryBodies(0);
  EXPECT_STREQ(gSrcCursor, "p65538");
}

TEST_F(InputStackTest, NulBytesAndLoneCarriageReturnsAreReportedWhereTheyStand) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    std::vector<std::vector<int>> reports;  // number, line, column
  } cases[] = {
      // A NUL is read as a blank: what follows it stays on the line.
      {std::string("int a;\0#error boom\nint b;", 25), {"int a; #error boom", "int b;"}, {{465, 1, 7}}},
      {std::string("a\0\0b\nc\0", 7), {"a b", "c"}, {{465, 1, 2}, {465, 2, 2}}},
      {std::string("s = \"x\0y\";", 10), {"s = \"x y\";"}, {{465, 1, 7}}},
      // A CR alone ends its line; the first one of the file is reported.
      {"a;\rb;\rc;", {"a;", "b;", "c;"}, {{467, 1, 3}}},
      {"a;\r\nbb;\rc;\r", {"a;", "bb;", "c;"}, {{467, 2, 4}}},
  };
  for (const Case& c : cases) {
    // Texts has to run first, as it does the compile whose reports Diagnostics then returns.
    EXPECT_EQ(Texts(c.text), c.lines) << c.text;
    std::vector<std::vector<int>> reports;
    for (const Diag& d : Diagnostics()) {
      EXPECT_EQ(d.kind, kDiagSeriousWarning) << c.text;
      reports.push_back({d.number, d.line, d.column});
    }
    EXPECT_EQ(reports, c.reports) << c.text;
  }
  // Library headers follow the same rules.
  libraries_.AddLibrary("lib/mac.lib", "h1;\rh2;\r");
  EXPECT_EQ(Texts("#use mac.lib\nx;"), (std::vector<std::string>{"h1;", "h2;", "x;"}));
  // Both header lines end in a lone CR, yet the library file gets a single 467.
  EXPECT_EQ(Numbers(), (std::vector<int>{467}));
}

TEST_F(InputStackTest, LineNumbersStartAtOneAfterThePrologue) {
  std::vector<ReadLine> lines = Read("int x = __LINE__;\n\nint y = __LINE__;");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "int x = 1;");
  EXPECT_EQ(lines[1].text, "int y = 3;");
  EXPECT_EQ(lines[1].line, 3);
}

TEST_F(InputStackTest, UseReadsTheLibraryHeadersOnceAndReturns) {
  libraries_.AddLibrary("lib/stdio.lib", "int h1;\nint h2;");
  std::vector<ReadLine> lines = Read("int a;\n#use \"stdio.lib\"\nint b;\n#use stdio.lib\nint c;");
  std::vector<std::string> texts;
  for (const ReadLine& l : lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"int a;", "int h1;", "int h2;", "int b;", "int c;"}));
  EXPECT_EQ(lines[2].line, 2);
  EXPECT_EQ(lines[3].line, 3);
  EXPECT_TRUE(Diagnostics().empty());
  EXPECT_EQ(std::string(gInputState.inputFileName), "prog.c");
}

TEST_F(InputStackTest, UnknownLibraryIsReportedUpperCased) {
  std::vector<std::string> texts = Texts("#use \"foo.lib\"\nint a;");
  EXPECT_EQ(texts, (std::vector<std::string>{"int a;"}));
  ASSERT_EQ(Diagnostics().size(), 1u);
  EXPECT_EQ(Diagnostics()[0].message, "prog.c|2002:FOO.LIB");
}

TEST_F(InputStackTest, LinkedBodiesFollowTheProgramInTheSameCall) {
  libraries_.SetLinkedBodies("body1\nbody2");
  EXPECT_EQ(Texts("prog"), (std::vector<std::string>{"prog", "body1", "body2"}));
  EXPECT_EQ(gInputState.state, kInputBodiesAfter);
}

// What the program leaves unfinished at its end meets the end of the input
// in the program's file, not the bodies' text; they start when asked.
TEST_F(InputStackTest, TheProgramsEndIsAnEndOfInputBeforeTheBodies) {
  libraries_.SetLinkedBodies("body1\nbody2");
  StartProgramOnly("int x\n  ");
  std::vector<std::string> program;
  while (ReadCompilerLine()) program.push_back(gSrcCursor);
  EXPECT_EQ(program, (std::vector<std::string>{"int x"}));
  EXPECT_EQ(gInputState.state, kInputProgramEnd);
  EXPECT_EQ(std::string(gInputState.inputFileName), "prog.c");
  // At the end, past every line, a report stands at the program's last word.
  EXPECT_EQ(GetSourceLine(), 1);
  EXPECT_EQ(GetSourceColumn(), 5);
  // Asking again at the program's end still gives nothing; only ContinueWithLinkedBodies moves on
  // to the bodies.
  EXPECT_FALSE(ReadCompilerLine());
  ASSERT_TRUE(ContinueWithLinkedBodies());
  std::vector<std::string> bodies;
  while (ReadCompilerLine()) bodies.push_back(gSrcCursor);
  EXPECT_EQ(bodies, (std::vector<std::string>{"body1", "body2"}));
  // The bodies have been read to their end, so there is nothing left to continue with.
  EXPECT_FALSE(ContinueWithLinkedBodies());
}

TEST_F(InputStackTest, ForcedBodiesReturnToTheProgram) {
  libraries_.SetLinkedBodies("lib1");
  StartProgramOnly("p1\np2\np3");
  ASSERT_TRUE(ReadCompilerLine());
  EXPECT_STREQ(gSrcCursor, "p1");
  // The switch itself reads the first body line, so gSrcCursor is at "lib1" without another read.
  SwitchToLibraryBodies(1);
  EXPECT_STREQ(gSrcCursor, "lib1");
  EXPECT_EQ(gInputState.state, kInputBodiesForced);
  DiscardCurrentLine();
  SkipBlanks();
  // The end of forced bodies counts as an end of input. The program does not resume until the
  // switch with 0.
  EXPECT_NE(gEndOfInput, 0);
  // Back in the program, which goes on after the line current at the switch.
  SwitchToLibraryBodies(0);
  EXPECT_EQ(gInputState.state, kInputProgram);
  EXPECT_STREQ(gSrcCursor, "p2");
  DiscardCurrentLine();
  SkipBlanks();
  EXPECT_STREQ(gSrcCursor, "p3");
}

TEST_F(InputStackTest, ForcedBodiesWithNothingDueGoOnWithTheProgramAtOnce) {
  libraries_.SetLinkedBodies("");
  StartProgramOnly("p1\np2");
  ASSERT_TRUE(ReadCompilerLine());
  SwitchToLibraryBodies(1);
  // With no body due, the one call already has the program going again, with "p2" current and no
  // end of input to clear.
  EXPECT_EQ(gInputState.state, kInputProgram);
  EXPECT_EQ(gEndOfInput, 0);
  EXPECT_STREQ(gSrcCursor, "p2");
}

TEST_F(InputStackTest, WatchCompileStartsInsideALine) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "line" + std::to_string(i) + "\n";
  program_ = std::make_unique<MemoryProgramText>(text);
  SetProgramText(program_.get());
  gWatchCompileActive = 1;
  // Line and column count from one: column 5 of "line12" is the "1", so "12" is left. No prologue
  // line comes before it.
  BeginProgramInput(12, 5);
  const char* l = GetNextSourceLine();
  ASSERT_NE(l, nullptr);
  EXPECT_STREQ(l, "12");
}

// A watch compile starts inside a line: the first NUL byte reported is the
// first one from there on, counted from there.
TEST_F(InputStackTest, AStartInsideALineReportsTheNulBytesFromThere) {
  const std::string line("ab\0cd\0ef", 8);
  struct Case {
    u8 column;
    const char* text;
    int nulColumn;
  } cases[] = {
      {1, "ab cd ef", 3}, {3, " cd ef", 1}, {4, "cd ef", 3}, {6, " ef", 1}, {7, "ef", 0}, {12, "", 0},
  };
  for (const Case& c : cases) {
    program_ = std::make_unique<MemoryProgramText>("first\n" + line + "\nlast");
    SetProgramText(program_.get());
    gWatchCompileActive = 1;
    BeginProgramInput(2, c.column);
    const char* l = GetNextSourceLine();
    ASSERT_NE(l, nullptr) << int{c.column};
    EXPECT_STREQ(l, c.text) << int{c.column};
    EXPECT_EQ(gRawLineNotes.nulColumn, c.nulColumn) << int{c.column};
    EXPECT_STREQ(GetNextSourceLine(), "last") << int{c.column};
    // The note belongs to the line read last, so a line without a NUL sets it back to 0.
    EXPECT_EQ(gRawLineNotes.nulColumn, 0) << int{c.column};
  }
}

TEST_F(InputStackTest, InternalLinesEndAtTheNullEntry) {
  gInputState.internalLines[0] = "first";
  gInputState.internalLines[1] = "second";
  BeginInternalInput();
  // Here the column is a count of characters to skip, so 2 turns "first" into "rst". It applies to
  // the first line only, as "second" arrives whole.
  gInputState.column = 2;
  EXPECT_STREQ(GetNextSourceLine(), "rst");
  EXPECT_STREQ(GetNextSourceLine(), "second");
  EXPECT_EQ(GetNextSourceLine(), nullptr);
}

TEST_F(InputStackTest, OneProgressLinePerTenProgramLines) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "x;\n";
  RawLines(text, 100);
  // Reports come at counts 0, 10 and 20. The limit of 100 lets all 25 lines through, where the
  // default of 20 would stop the reading early.
  EXPECT_EQ(host_.status, (std::vector<std::string>{"750:0", "750:10", "750:20"}));
}

}  // namespace

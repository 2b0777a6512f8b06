// The shared cursor: character classes, keyword matching and positions.
#include <cstring>
#include <utility>
#include <vector>

#include "compcore/input/char_class.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/scanner.h"
#include "tests/input/input_fixture.h"

namespace {

using ScannerTest = InputTest;

// A byte has one class value: 2 for letters, 4 for digits, 8 for blanks, 16 for line ends, 32 for
// the underscore and 64 for the dot. Most control bytes and all bytes from 0x80 tested here count
// as letters, but 0 and the escape byte 27 have no class.
TEST_F(ScannerTest, CharacterClasses) {
  BuildCharClassTable();
  struct Case {
    int byte;
    u32 cls;
  } cases[] = {{0, 0},   {27, 0},  {1, 2},  {11, 2},  {31, 2},  {9, 8},    {12, 8},   {26, 8},   {32, 8},
               {10, 16}, {13, 16}, {'0', 4}, {'9', 4}, {'_', 32}, {'.', 64}, {'A', 2}, {'z', 2}, {0x80, 2},
               {0xE9, 2}, {0xFF, 2}, {'+', 0}, {'#', 0}, {127, 0}};
  for (const Case& c : cases) EXPECT_EQ(gCharClass[c.byte], c.cls) << c.byte;
  gExtraAlphaTest = [](int b) { return b == '$' ? 1 : 0; };
  gLeadByteTest = [](int b) { return b == 0x81 ? 1 : 0; };
  // The two hooks take effect when the table is built, so it is rebuilt after they are set and
  // again after they are removed. The lead byte class 1 replaces the letter class that 0x81
  // otherwise has.
  BuildCharClassTable();
  EXPECT_EQ(gCharClass[static_cast<int>('$')], 2u);
  EXPECT_EQ(gCharClass[0x81], 1u);
  gExtraAlphaTest = nullptr;
  gLeadByteTest = nullptr;
  BuildCharClassTable();
}

// A word matches only where the following character can't continue it, so #if is refused in
// #ifdef, and a is refused before byte 1, which has the letter class. An operator such as += may
// be followed by a letter. A refusal leaves both cursor and column where they were.
TEST_F(ScannerTest, MatchKeywordRefusesWordsThatRunOn) {
  struct Case {
    const char* line;
    const char* word;
    int match;
    int consumed;
  } cases[] = {{"#useix", "#use", 0, 0}, {"#use \"a.lib\"", "#use", 1, 4}, {"asm(", "asm", 1, 3},
               {"asmx", "asm", 0, 0},    {"_asm x", "asm", 0, 0},         {"#if(1)", "#if", 1, 3},
               {"#ifdef X", "#if", 0, 0}, {"+=x", "+=", 1, 2},            {"a\x01", "a", 0, 0}};
  BuildCharClassTable();
  for (const Case& c : cases) {
    char line[32];
    std::strcpy(line, c.line);
    SetCurrentLine(line);
    gSrcColumn = 0;
    EXPECT_EQ(MatchKeyword(c.word), c.match) << c.line;
    EXPECT_EQ(gSrcCursor - line, c.consumed) << c.line;
    EXPECT_EQ(gSrcColumn, c.consumed) << c.line;
  }
  char line[] = "_asm x";
  // Started after the underscore, the same text matches, since what stands before the cursor is
  // not looked at.
  SetCurrentLine(line + 1);
  EXPECT_EQ(MatchKeyword("asm"), 1);
}

// Without maps both positions are 1, and with empty maps the line is 0. Otherwise the cursor's
// offset selects the entry, and an offset past the last entry uses the last one: offset 3 with two
// columns gives 4.
TEST_F(ScannerTest, PositionsComeFromTheMaps) {
  char line[] = "abc";
  SetCurrentLine(line);
  gSrcLineMap = gSrcColumnMap = nullptr;
  EXPECT_EQ(GetSourceLine(), 1);
  EXPECT_EQ(GetSourceColumn(), 1);
  PositionBuffer lines;
  PositionBuffer columns;
  gSrcLineMap = &lines;
  gSrcColumnMap = &columns;
  EXPECT_EQ(GetSourceLine(), 0);
  lines.Put(7);
  lines.Put(8);
  columns.Put(3);
  columns.Put(4);
  gSrcCursor = line + 1;
  EXPECT_EQ(GetSourceLine(), 8);
  gSrcCursor = line + 3;
  EXPECT_EQ(GetSourceColumn(), 4);
  gSrcLineMap = gSrcColumnMap = nullptr;
}

TEST_F(ScannerTest, AKeptCursorKeepsThePositionOfEveryCharacterAndTheEnd) {
  char text[] = "abcdefgh";
  PositionBuffer lines;
  PositionBuffer columns;
  struct Case {
    int mapped;  // entries in the maps; -1: no maps
    int cursor;
  } cases[] = {{-1, 0}, {0, 2}, {3, 0}, {3, 5}, {8, 0}, {8, 4}, {9, 8}, {5, 8}};
  for (const Case& c : cases) {
    lines.Reset();
    columns.Reset();
    for (int i = 0; i < c.mapped; ++i) {
      lines.Put(static_cast<u16>(1 + i / 4));
      columns.Put(static_cast<u16>(10 + 2 * i));
    }
    SetCurrentLine(text);
    gSrcLineMap = c.mapped < 0 ? nullptr : &lines;
    gSrcColumnMap = c.mapped < 0 ? nullptr : &columns;
    gSrcCursor = text + c.cursor;
    // What the scanner reports at each character from the cursor to the end.
    std::vector<std::pair<u16, u16>> want;
    // The terminating zero is included, so a cursor at 4 in the eight characters gives five pairs.
    // The position functions read the global cursor, which is why it is moved and put back each
    // time.
    for (char* p = gSrcCursor; p <= text + 8; ++p) {
      char* keep = gSrcCursor;
      gSrcCursor = p;
      want.emplace_back(GetSourceLine(), GetSourceColumn());
      gSrcCursor = keep;
    }
    SourceCursorMark mark;
    SaveSourceCursor(&mark);
    EXPECT_EQ(mark.text, text + c.cursor);
    if (c.mapped < 0) {
      EXPECT_TRUE(mark.lines.empty());
      EXPECT_TRUE(mark.columns.empty());
      continue;
    }
    ASSERT_EQ(mark.lines.size(), want.size()) << c.mapped << " " << c.cursor;
    ASSERT_EQ(mark.columns.size(), want.size()) << c.mapped << " " << c.cursor;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(mark.lines[i], want[i].first) << c.mapped << " " << c.cursor << " " << i;
      EXPECT_EQ(mark.columns[i], want[i].second) << c.mapped << " " << c.cursor << " " << i;
    }
    // Put back, the text reads with the same positions from its start.
    RestoreSourceCursor(mark);
    // The restored line begins at the saved cursor, so index 0 is now its start. The entry for the
    // terminating zero is left out of this pass.
    for (size_t i = 0; i + 1 < want.size(); ++i) {
      gSrcCursor = gLineStart + i;
      EXPECT_EQ(GetSourceLine(), want[i].first) << c.mapped << " " << c.cursor << " " << i;
      EXPECT_EQ(GetSourceColumn(), want[i].second) << c.mapped << " " << c.cursor << " " << i;
    }
  }
  // The cursor and maps refer to locals of this test, so they are let go before it returns.
  DiscardCurrentLine();
  gSrcLineMap = nullptr;
  gSrcColumnMap = nullptr;
}

TEST_F(ScannerTest, SkipBlanksStopsAtTheEndOfInputAndOfConstantLines) {
  StartProgramOnly("a\n\n   b");
  SkipBlanks();
  EXPECT_STREQ(gSrcCursor, "a");
  DiscardCurrentLine();
  SkipBlanks();
  EXPECT_STREQ(gSrcCursor, "b");
  EXPECT_EQ(GetSourceLine(), 3);
  EXPECT_EQ(GetSourceColumn(), 4);
  // In this mode the end of the line is a stop: skipping does not fetch another line and the end
  // of input is not noted. Once the mode is off, the same call goes on and finds that end.
  gConstExprMode = 1;
  gSrcCursor += 1;
  SkipBlanks();
  EXPECT_EQ(*gSrcCursor, 0);
  EXPECT_EQ(NextSourceChar(), 0);
  EXPECT_EQ(gEndOfInput, 0);
  gConstExprMode = 0;
  SkipBlanks();
  EXPECT_NE(gEndOfInput, 0);
  EXPECT_EQ(*gSrcCursor, 0);
}

TEST_F(ScannerTest, NextSourceCharTracksBrackets) {
  StartProgramOnly("(x]");
  EXPECT_EQ(NextSourceChar(), '(');
  EXPECT_EQ(NextSourceChar(), 'x');
  EXPECT_EQ(NextSourceChar(), ']');
  // The ] does not fit the open bracket and draws 562, but it is still returned and counted in the
  // column.
  EXPECT_EQ(Diagnostics().at(0).message, "prog.c|562:],1");
  EXPECT_EQ(gSrcColumn, 3);
}

TEST_F(ScannerTest, HelpersOverText) {
  char text[] = "ab  \t";
  char* copy = CopyWithoutTrailingBlanks(text);
  EXPECT_STREQ(copy, "ab");
  // Where there are blanks to cut, the result is a new array that the caller must delete. Where
  // there are none, the argument itself comes back and must not be deleted.
  EXPECT_NE(copy, text);
  delete[] copy;
  char plain[] = "ab";
  EXPECT_EQ(CopyWithoutTrailingBlanks(plain), plain);
  char blanks[] = "   ";
  char* none = CopyWithoutTrailingBlanks(blanks);
  EXPECT_STREQ(none, "");
  delete[] none;
  char stop[] = "abc,def)";
  char* p = stop;
  EXPECT_EQ(SkipToStopChar(",)", &p), stop + 3);
}

}  // namespace

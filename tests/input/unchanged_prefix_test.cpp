// The unchanged start of a line that expansion copies in one block, and the
// room a block takes in a buffer.
#include <cstring>
#include <string>
#include <vector>

#include "compcore/input/expandable_buffer.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/input/unchanged_prefix.h"
#include "support/xerr.h"
#include "tests/input/input_fixture.h"

namespace {

using UnchangedPrefixTest = InputTest;

TEST_F(UnchangedPrefixTest, StopsAtTheFirstMacroNameAsTheExpanderReadsIt) {
  DefineMacro("M", "1");
  DefineMacro("F", "2");
  DefineMacro(std::string(32, 'L').c_str(), "3");
  const std::string longName = std::string(32, 'L') + "tail";
  struct Case {
    std::string text;
    int length;
    char prev;
    int doubleQuoted;
  } cases[] = {
      {"", 0, ' ', 0},
      {"a = b + c;", 10, ';', 0},
      {"M", 0, ' ', 0},
      {"x = M;", 4, ' ', 0},
      {"xM Mx = M;", 8, ' ', 0},
      // After a 0 the next character is taken whatever it is, then digits or
      // (after an x) name characters.
      {"0xFM M", 5, ' ', 0},
      {"0M M", 3, ' ', 0},
      {"07M", 2, '0', 0},
      {"10M", 3, '0', 0},
      {"0", 0, ' ', 0},
      // Names inside literals are text; an escaped quote does not close one.
      {"s = \"M \\\" M\" M", 13, ' ', 1},
      {"c = 'M' \"a\" \"b\" M", 16, ' ', 2},
      {"\\\"M", 2, '"', 0},
      // An open literal is left to the expander.
      {"a \"open M", 2, ' ', 0},
      {"a 'x", 2, ' ', 0},
      // A name is looked up by its first 32 bytes.
      {"y " + longName, 2, ' ', 0},
      {"_M M_ m", 7, 'm', 0},
  };
  for (const Case& c : cases) {
    UnchangedPrefix p = FindUnchangedPrefix(c.text.c_str(), static_cast<int>(c.text.size()));
    EXPECT_EQ(p.length, c.length) << c.text;
    EXPECT_EQ(p.prev, c.prev) << c.text;
    EXPECT_EQ(p.doubleQuoted, c.doubleQuoted) << c.text;
  }
  // The count of bytes ends the text as a NUL byte does.
  EXPECT_EQ(FindUnchangedPrefix("ab M", 3).length, 3);
  EXPECT_EQ(FindUnchangedPrefix("ab\0M", 4).length, 2);
}

// The source columns of the current line from the cursor on, and the one
// its end reports at.
std::vector<int> ColumnsFromCursor() {
  std::vector<int> columns;
  const u16 at = CursorOffset();
  for (size_t i = 0; i <= std::strlen(gSrcCursor); ++i)
    columns.push_back(MapPosition(gSrcColumnMap, static_cast<u16>(at + i)));
  return columns;
}

TEST_F(UnchangedPrefixTest, ExpandedLinesKeepTheirTextAndPositionsAroundTheCopiedStart) {
  struct Case {
    const char* text;
    const char* line;
    std::vector<int> columns;  // the last one: the end of the line
  } cases[] = {
      {"#define M (9)\n  a  = M+1;", "a = (9)+1;", {3, 4, 6, 7, 8, 8, 8, 9, 10, 11, 11}},
      // Lines that name no macro stay where they were read.
      {"#define M 7\nx  =  \"M\";", "x = \"M\";", {1, 2, 4, 5, 7, 8, 9, 10, 10}},
      {"  a = b; /* c */", "a = b;", {3, 4, 5, 6, 7, 8, 8}},
      {"\t b ;  // c", "b ;", {3, 4, 5, 5}},
      {"#define M 7\n0x1M  M", "0x1M 7", {1, 2, 3, 4, 5, 7, 7}},
      // Literals joined across the copied start and a replacement.
      {"#define F(a) a\ns \"ab\"  F(\"cd\") \"e\"", "s \"abcde\"", {1, 2, 3, 4, 5, 9, 9, 18, 19, 19}},
      {"#define E\n\"a\" E \"b\";", "\"ab\";", {1, 2, 8, 9, 10, 10}},
      {"\"a\" \"b\";", "\"ab\";", {1, 2, 6, 7, 8, 8}},
      {"#define M 5\n#define N M\nk = N, M;", "k = 5, 5;", {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}},
  };
  for (const Case& c : cases) {
    ResetMacroTable();
    StartProgramOnly(c.text);
    std::string got;
    std::vector<int> columns;
    while (ReadCompilerLine()) {
      got = gSrcCursor;
      columns = ColumnsFromCursor();
    }
    EXPECT_EQ(got, c.line) << c.text;
    EXPECT_EQ(columns, c.columns) << c.text;
    EXPECT_TRUE(Diagnostics().empty()) << c.text;
  }
}

TEST_F(UnchangedPrefixTest, TheLastLineKeepsItsPositionsWhileTheInputEnds) {
  // The end of the input is reported at the cursor, the end of the last line,
  // whether that line was expanded or stayed where it was read.
  struct Case {
    const char* text;
    const char* end;
  } cases[] = {
      {"a = 1;\nb = 2;", "end 2:6"},
      {"#define M 1\nx = M;", "end 2:6"},
      {"x = 1;\n  c;  /* z */", "end 2:4"},
  };
  for (const Case& c : cases) {
    ResetMacroTable();
    StartProgramOnly(c.text);
    // Each line read to its end, as the compiler reads it.
    do {
      gSrcCursor += std::strlen(gSrcCursor);
      SkipBlanks();
    } while (gEndOfInput == 0 || *gSrcCursor != 0);
    ASSERT_FALSE(host_.debugFiles.empty()) << c.text;
    EXPECT_EQ(host_.debugFiles.back(), c.end) << c.text;
    host_.debugFiles.clear();
  }
}

TEST_F(UnchangedPrefixTest, BlockRoomGrowsAsSinglePutsWould) {
  for (int start : {0, 1, 300, 510, 511, 1023}) {
    for (int n : {1, 2, 509, 510, 511, 512, 2000}) {
      TextBuffer single;
      TextBuffer block;
      std::string bytes(static_cast<size_t>(start + n), 'q');
      for (int i = 0; i < start + n; ++i) single.Put('q');
      for (int i = 0; i < start; ++i) block.Put('q');
      block.ReserveAsPuts(n);
      block.PutBlock(bytes.data() + start, n);
      EXPECT_EQ(std::string(block.data, block.end), bytes);
      EXPECT_EQ(block.capacity, single.capacity) << start << "+" << n;
      EXPECT_EQ(block.allocBytes, single.allocBytes) << start << "+" << n;
    }
  }
  // At the limit a block fails exactly where single elements would.
  SetDiagnosticFile("prog.c", 1);
  TextBuffer fits;
  fits.ReserveAsPuts(65022);
  EXPECT_EQ(fits.capacity, 65024);
  TextBuffer tooLong;
  EXPECT_THROW(tooLong.ReserveAsPuts(65023), xCCErrOvflo);
}

}  // namespace

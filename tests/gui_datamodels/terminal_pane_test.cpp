/*
 * Feeds byte streams to a TerminalPane and checks the text, cursor, colours, queued keys and view
 * that result. Two tables drive the bulk of it: one pairs a stream with its screen and final
 * cursor, the other pairs colour sequences with the colours they leave. Screen turns the pane's
 * cells into comparable text, and CellForeground reads a cell's colour from the pane's ranges. No
 * state passes between cases, because every case and every test builds its own pane. The remaining
 * tests cover scrolling, cursor reports, size limits, paging, the bell and page counts.
 */
#include "gui/datamodels/terminal_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/panes/text_position.h"

namespace {

// Red sits in the lowest byte and blue in the highest of the three: ESC [ 31 m is expected to give
// 0x0000AA and ESC [ 44 m 0xAA0000.
constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;

// Six rows of twelve columns let a short literal reach the last column or scroll: 13 characters
// wrap, and seven lines push the first one out.
TerminalOptions SmallPane(int rows = 6, int columns = 12) {
  TerminalOptions o;
  o.maxRows = rows;
  o.maxCols = columns;
  return o;
}

// The screen as text: every line, trailing blanks cut, and trailing empty
// lines dropped.
std::vector<std::string> Screen(TerminalPane& pane) {
  std::vector<std::string> lines;
  for (int n = 0; n < pane.used(); ++n) {
    std::string cells = pane.Cells(n);
    // On an all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the erase
    // empties the line.
    cells.erase(cells.find_last_not_of(' ') + 1);
    lines.push_back(cells);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The expected line and column count from 0. The options stand last with a default, so a row names
// them only when it needs something other than the plain small pane.
struct StreamCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> screen;
  int line, column;
  TerminalOptions options = SmallPane();
};

TEST(TerminalPane, ByteStreamsGiveTheirScreens) {
  TerminalOptions cursorShown = SmallPane();
  cursorShown.cursorChar = '_';
  TerminalOptions ansiOff = SmallPane();
  ansiOff.ansiEscapes = false;
  TerminalOptions leadBytes = SmallPane();
  // Makes 0x81 to 0x9F the first half of a two-cell character, so in the streams below \x81 takes
  // the following \x40 with it.
  leadBytes.isLeadByte = [](u8 c) { return c >= 0x81 && c <= 0x9F; };
  const StreamCase cases[] = {
      {"CR LF starts the next line", "ab\r\nc", {"ab", "c"}, 1, 1},
      {"a LF alone starts the next line at column 0", "ab\nc", {"ab", "c"}, 1, 1},
      {"CR returns to column 0", "abc\rX", {"Xbc"}, 0, 1},
      {"TAB to the next multiple of 8", "12345\tx", {"12345   x"}, 0, 9},
      {"TAB from column 1", "1\tx", {"1       x"}, 0, 9},
      {"TAB near the end blanks to the width and wraps", "12345678ZZ\r12345678\tx", {"12345678", "x"}, 1, 1},
      {"TAB near the end without wrap stays in the last column", "\x1b[07l" "12345678ZZ\r12345678\tx",
       {"12345678   x"}, 0, 11},
      {"the character after the last column wraps", "0123456789abcd", {"0123456789ab", "cd"}, 1, 2},
      {"a line as wide as the pane ended by CR LF takes one line", "0123456789ab\r\nc", {"0123456789ab", "c"}, 1, 1},
      {"a line as wide as the pane ended by LF takes one line", "0123456789ab\nc", {"0123456789ab", "c"}, 1, 1},
      {"the cursor stays in the last column until the next character", "0123456789ab", {"0123456789ab"}, 0, 11},
      {"a CR after the last column returns on the same line", "0123456789ab\rX", {"X123456789ab"}, 0, 1},
      {"without wrap the last column is overwritten", "\x1b[07l" "0123456789abcd", {"0123456789ad"}, 0, 11},
      {"ESC [ =7h turns wrap on again", "\x1b[07l\x1b[=7h" "0123456789abc", {"0123456789ab", "c"}, 1, 1},
      {"only exactly 07 turns wrap off", "\x1b[7l" "0123456789abc", {"0123456789ab", "c"}, 1, 1},
      {"ESC = takes the column first", "\x1b=\x2a\x25Z", {"", "", "", "", "", "          Z"}, 5, 11},
      {"output below the last line scrolls", "1\n2\n3\n4\n5\n6\n7", {"2", "3", "4", "5", "6", "7"}, 5, 1},
      {"ESC t clears and homes", "abc\r\ndef\x1btX", {"X"}, 0, 1},
      {"ESC [ 2 J clears and homes", "abc\x1b[2JX", {"X"}, 0, 1},
      {"ESC [ J without 2 does nothing", "abc\x1b[JX", {"abcX"}, 0, 4},
      {"ESC T clears to the line end", "abcdef\r\x1b[2C\x1bT", {"ab"}, 0, 2},
      {"ESC [ K clears to the line end", "abcdef\x1b[4D\x1b[K", {"ab"}, 0, 2},
      {"ESC [ K with a parameter does nothing", "abcdef\r\x1b[1K", {"abcdef"}, 0, 0},
      {"cursor down and right", "\x1b[3B\x1b[4Cx", {"", "", "", "    x"}, 3, 5},
      {"cursor up and left stop at 0", "\r\n\x1b[5A\x1b[9Dx", {"x"}, 0, 1},
      {"ESC [ H places line and column", "\x1b[2;3Hx", {"", "  x"}, 1, 3},
      {"ESC [ H alone keeps the cursor", "ab\x1b[Hx", {"abx"}, 0, 3},
      {"ESC [ H without a column keeps the column", "ab\x1b[3Hx", {"ab", "", "  x"}, 2, 3},
      {"backspace moves left, not below 0", "abc\b\bX\r\bY", {"YXc"}, 0, 1},
      {"ESC [ s and u save and restore", "ab\x1b[s\r\ncd\x1b[uX", {"abX", "cd"}, 0, 3},
      {"an unknown byte after ESC is dropped", "a\x1bxb", {"ab"}, 0, 2},
      {"ESC G takes no text", "a\x1bG1b\x1bG0c", {"abc"}, 0, 3},
      {"the 30th parameter character ends the sequence", "\x1b[" + std::string(29, '1') + "5x", {"x"}, 0, 1},
      {"ANSI sequences off: ESC [ is dropped", "\x1b[2Jab", {"2Jab"}, 0, 4, ansiOff},
      {"the cursor character is drawn in the cursor cell", "ab\r", {"_b"}, 0, 0, cursorShown},
      {"a double-byte pair takes two cells", "a\x81\x40z", {"a\x81\x40z"}, 0, 4, leadBytes},
      {"a double-byte pair at the last column is dropped", "01234567890\x81\x40", {"01234567890"}, 0, 11,
       leadBytes},
  };
  for (const StreamCase& c : cases) {
    TerminalPane pane(c.options);
    pane.Write(c.bytes);
    // These are EXPECT checks, so a failing row does not stop the later ones, and its text says
    // which row it was.
    EXPECT_EQ(Screen(pane), c.screen) << c.what;
    EXPECT_EQ(pane.cursor_line(), c.line) << c.what;
    EXPECT_EQ(pane.cursor_column(), c.column) << c.what;
  }
}

TEST(TerminalPane, ScrollingKeepsTheCursorOnTheLastLineAndMovesTheColours) {
  TerminalPane pane(SmallPane(3, 12));
  // Only the a is red. The reset comes before the line end, so b and c are written in the initial
  // colours.
  pane.Write("\x1b[31ma\x1b[0m\r\nb\r\nc");
  const RangeData* data = nullptr;
  // An ASSERT, because the next line dereferences data, which stays null if the lookup finds
  // nothing.
  ASSERT_TRUE(pane.ranges()->Lookup(static_cast<u32>(PackPosition(0, 0)), nullptr, &data));
  EXPECT_EQ(static_cast<const ColorPair*>(data)->foreground, kTerminalPalette[1]);
  pane.Write("\r\nd");
  EXPECT_EQ(Screen(pane), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(pane.cursor_line(), 2);
  ASSERT_TRUE(pane.ranges()->Lookup(static_cast<u32>(PackPosition(0, 0)), nullptr, &data));
  EXPECT_EQ(static_cast<const ColorPair*>(data)->foreground, kBlack) << "the red line scrolled out";
}

struct ColourCase {
  const char* what;
  std::string bytes;
  Colour foreground, background;
  bool dos = false;
};

// Returns 0xFFFFFFFF when no range covers the position. That differs from kWhite, 0xFFFFFF, so a
// missing range cannot pass for a white cell.
Colour CellForeground(TerminalPane& pane, int line, int column) {
  const RangeData* data = nullptr;
  if (!pane.ranges()->Lookup(static_cast<u32>(PackPosition(line, column)), nullptr, &data)) return 0xFFFFFFFF;
  return static_cast<const ColorPair*>(data)->foreground;
}

TEST(TerminalPane, SelectGraphicRendition) {
  const Colour grey = kTerminalPalette[7];
  // Inverse swaps the two colours, and hidden gives the foreground the background's colour.
  // Brightness goes with the foreground through an inverse: in DOS colours 1;7 turns grey on black
  // into black on white. An empty parameter before a semicolon counts as 0, so ;32 resets first
  // and then selects green.
  const ColourCase cases[] = {
      {"initial colours: the window's", "", kBlack, kWhite},
      {"initial colours: DOS", "", grey, kBlack, true},
      {"bright red", "\x1b[1;31m", 0x5555FF, kWhite},
      {"red", "\x1b[31m", 0x0000AA, kWhite},
      {"0 restores the initial colours", "\x1b[1;31;44m\x1b[0m", kBlack, kWhite},
      {"a bare m changes nothing", "\x1b[31m\x1b[m", 0x0000AA, kWhite},
      {"a leading ; is a 0", "\x1b[31m\x1b[;32m", 0x00AA00, kWhite},
      {"background", "\x1b[44m", kBlack, 0xAA0000},
      {"inverse: the window's colours swapped", "\x1b[7m", kWhite, kBlack},
      {"inverse in DOS colours", "\x1b[7m", kBlack, grey, true},
      {"bright inverse in DOS colours", "\x1b[1;7m", kBlack, kWhite, true},
      {"hidden", "\x1b[8m", kWhite, kWhite},
      {"hidden in DOS colours", "\x1b[8m", kBlack, kBlack, true},
      {"ESC G 1 makes the next foreground bright", "\x1bG1\x1b[32m", 0x55FF55, kWhite},
      {"ESC G 0 ends bright", "\x1bG1\x1bG0\x1b[32m", 0x00AA00, kWhite},
      {"numbers outside the table do nothing", "\x1b[38;48;99m", kBlack, kWhite},
  };
  for (const ColourCase& c : cases) {
    TerminalOptions o = SmallPane();
    o.dosColours = c.dos;
    TerminalPane pane(o);
    pane.Write(c.bytes);
    EXPECT_EQ(pane.foreground(), c.foreground) << c.what;
    EXPECT_EQ(pane.background(), c.background) << c.what;
    // The sequences print nothing themselves, so this x lands in cell (0, 0) and shows that the
    // current colours reach the stored cell.
    pane.Write("x");
    EXPECT_EQ(CellForeground(pane, 0, 0), c.foreground) << c.what << ": the written cell";
  }
}

TEST(TerminalPane, CharactersTakeTheColoursOfTheirTime) {
  TerminalPane pane(SmallPane());
  pane.Write("a\x1b[32mbc\x1b[0md");
  EXPECT_EQ(CellForeground(pane, 0, 0), kBlack);
  EXPECT_EQ(CellForeground(pane, 0, 1), kTerminalPalette[2]);
  EXPECT_EQ(CellForeground(pane, 0, 2), kTerminalPalette[2]);
  EXPECT_EQ(CellForeground(pane, 0, 3), kBlack);
  // A clear colours the whole pane with the colours of the moment.
  pane.Write("\x1b[33m\x1bt");
  // Cell (5, 11) is the last one of the 6 by 12 pane and no text was written there, so its colour
  // can only come from the clear.
  EXPECT_EQ(CellForeground(pane, 5, 11), kTerminalPalette[3]);
}

TEST(TerminalPane, CursorReportIsQueuedAsKeys) {
  TerminalPane pane(SmallPane());
  pane.Write("\x1b[5;10H\x1b[6n");
  std::string keys;
  u8 key = 0;
  while (pane.keys().Pop(&key)) keys.push_back(static_cast<char>(key));
  EXPECT_EQ(keys, "\x1b[5;10R\r");
  pane.Write("\x1b[5n");  // only 6 asks for the report
  // The loop above emptied the queue, so a count of 0 means the second request added nothing.
  EXPECT_EQ(pane.keys().Count(), 0);
}

TEST(TerminalPane, SizesAreKeptInRange) {
  TerminalOptions o;
  // The low 16 bits of 0x18000 are 0x8000, which is negative as a signed 16-bit number. The pane
  // must still have at least one line.
  o.maxRows = 0x18000;  // past 16 bits
  o.maxCols = -5;
  TerminalPane pane(o);
  EXPECT_GE(pane.used(), 1);
  EXPECT_EQ(pane.columns(), 1);
  pane.Write("ab");
  EXPECT_EQ(pane.Cells(1), "b");
}

TEST(TerminalPane, TheViewFollowsTheCursorAndTheScrollKeys) {
  TerminalPane pane(SmallPane(40, 12));
  pane.SetCellSize(8, 16);
  pane.SetClientSize(96, 16 * 10);  // screen lines 1 to 11, the last one cut
  const int visible = pane.bottom_line() - pane.top_line();
  for (int k = 0; k < 20; ++k) pane.Write("x\r\n");
  // Each line end that reached the last visible line took the view one line
  // down: the cursor's screen line (its line + 1) stays just above it.
  EXPECT_EQ(pane.bottom_line(), pane.cursor_line() + 2);
  const int top = pane.top_line();
  EXPECT_GT(top, 1);
  pane.ScrollKey(TerminalScroll::kPageUp);
  EXPECT_EQ(pane.top_line(), top - (visible - 2));
  pane.ScrollKey(TerminalScroll::kTop);
  EXPECT_EQ(pane.top_line(), 1);
  pane.ScrollKey(TerminalScroll::kPageDown);
  EXPECT_EQ(pane.top_line(), 1 + visible - 2);
  pane.ScrollKey(TerminalScroll::kCursor);
  EXPECT_EQ(pane.top_line(), pane.cursor_line() + 1);
  // With the view away from the cursor, output does not move it.
  pane.ScrollKey(TerminalScroll::kTop);
  pane.Write("y\r\n");
  EXPECT_EQ(pane.top_line(), 1);
}

TEST(TerminalPane, BellBeepsAndPrintingStopsAtTheCursorLine) {
  struct BeepHost : PaneHost {
    void Beep() override { ++beeps; }
    int beeps = 0;
  } host;
  TerminalPane pane(SmallPane());
  pane.SetHost(&host);
  pane.Write("a\a\r\n\r\n\r\nb");
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(Screen(pane), (std::vector<std::string>{"a", "", "", "b"}));
  EXPECT_EQ(pane.PageCount(2), 2);
  EXPECT_EQ(pane.PageCount(10), 1);
  pane.SetHost(nullptr);
}

}  // namespace

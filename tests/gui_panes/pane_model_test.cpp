/*
 * Exercises a pane's position arithmetic, scrolling, keys, mouse, focus, painting and colour
 * ranges without a real window. Each test builds a VectorPane over a few strings, gives it a size
 * with ShowPane where geometry matters, and attaches a RecordingHost where the requests made to
 * the window are checked. Text positions count lines and bytes from 0, while screen positions
 * count lines and columns from 1, so most expected values differ by one between the two. The
 * character class table is the one piece of global state changed here, and the test that changes
 * it puts it back.
 */
#include "gui/panes/pane_model.h"

#include <gtest/gtest.h>

#include "compcore/input/char_class.h"
#include "tests/gui_panes/test_panes.h"

namespace {

// A text position: line and byte both count from 0, and the result is signed, so a negative line
// stays recognisable.
i32 P(int line, int byte) { return PackPosition(line, byte); }
// A screen position: the same packing, but line and column count from 1 and the type is unsigned.
// Mixing up P and S in an expectation shifts it by one line and one column.
u32 S(int line, int column) { return static_cast<u32>(PackPosition(line, column)); }

TEST(PanePositions, TabsExpandToStopsOfTheTabSize) {
  VectorPane pane({"a\tb", "\t\tx", ""});
  // With a tab size of 3 the stops are columns 1, 4 and 7. In "a\tb" the tab begins in column 2
  // and runs to the stop at 4, where 'b' stands; two leading tabs put 'x' in column 7.
  pane.set_tab_size(3);
  EXPECT_EQ(pane.ToScreenPosition(P(0, 2)), S(1, 4));
  EXPECT_EQ(pane.ToScreenPosition(P(0, 1)), S(1, 2));
  EXPECT_EQ(pane.ToScreenPosition(P(1, 2)), S(2, 7));
  EXPECT_EQ(pane.ToScreenPosition(P(1, 3)), S(2, 8));
  // From a byte and column inside the line, as the painter walks.
  EXPECT_EQ(pane.ToScreenPosition(P(1, 3), 1, 4), S(2, 8));
  // A missing line gives the start column.
  EXPECT_EQ(pane.ToScreenPosition(P(7, 3)), S(8, 1));

  // Column 3 lies in the middle of the tab that covers columns 2 and 3, so it maps to the tab's
  // byte 1. The flag decides whether the argument itself is snapped back to the start of that
  // character: false leaves it at 3, true rewrites it to 2.
  u32 s = S(1, 3);
  EXPECT_EQ(pane.FromScreenPosition(s, false), P(0, 1));
  EXPECT_EQ(s, S(1, 3));
  EXPECT_EQ(pane.FromScreenPosition(s, true), P(0, 1));
  EXPECT_EQ(s, S(1, 2));
  // A column past the text gives the line's end, byte 3 here.
  u32 beyond = S(1, 40);
  EXPECT_EQ(pane.FromScreenPosition(beyond, true), P(0, 3));
  // A line that does not exist keeps its number but falls back to byte 0, so callers can get a
  // position beyond the text from this conversion.
  u32 missing = S(9, 4);
  EXPECT_EQ(pane.FromScreenPosition(missing, false), P(8, 0));
}

TEST(PanePositions, CaretIsClampedToTheText) {
  VectorPane pane({"0123456789", "abc"});
  EXPECT_TRUE(pane.SetCaretPosition(P(0, 80)));
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 10));
  EXPECT_TRUE(pane.SetCaretPosition(P(40, 2)));
  EXPECT_EQ(pane.GetCaretPosition(), P(1, 3));
  EXPECT_TRUE(pane.SetCaretPosition(P(-1, 2)));
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 2));
  EXPECT_EQ(pane.EndOfText(), P(1, 3));
}

TEST(PanePositions, WordMotionAndWordRange) {
  VectorPane pane({"int foo_1 = bar;", "x"});
  // Byte offsets in the first line: "int" at 0, "foo_1" at 4 to 8, '=' at 10, "bar" at 12, end at
  // 16. Word motion stops at starts of words and passes over the '=', going from 4 straight to 12
  // and back. A line end is a stop of its own, and crossing it costs one step.
  EXPECT_EQ(pane.WordRight(P(0, 0)), P(0, 4));
  EXPECT_EQ(pane.WordRight(P(0, 4)), P(0, 12));
  EXPECT_EQ(pane.WordRight(P(0, 16)), P(1, 0));
  EXPECT_EQ(pane.WordLeft(P(0, 14)), P(0, 12));
  EXPECT_EQ(pane.WordLeft(P(0, 12)), P(0, 4));
  EXPECT_EQ(pane.WordLeft(P(1, 0)), P(0, 16));
  EXPECT_EQ(pane.NextPosition(P(0, 16)), P(1, 0));
  // The end of the text and its very start are fixed points, so stepping there returns the same
  // position rather than an invalid one.
  EXPECT_EQ(pane.NextPosition(P(1, 1)), P(1, 1));
  EXPECT_EQ(pane.PrevPosition(P(1, 0)), P(0, 16));
  EXPECT_EQ(pane.PrevPosition(P(0, 0)), P(0, 0));

  i32 start = 0;
  i32 end = 0;
  // The end is exclusive: 4 to 9 covers "foo_1", with the underscore and the digit counted as part
  // of the word.
  EXPECT_TRUE(pane.GetWordRange(P(0, 6), &start, &end));
  EXPECT_EQ(start, P(0, 4));
  EXPECT_EQ(end, P(0, 9));
  EXPECT_EQ(pane.GetWordAt(P(0, 13)), "bar");

  VectorPane blanks({"ab    cd"});
  // Byte 4 has blanks on both sides, so there is no word to return. One that merely touches a word
  // is not tested here.
  EXPECT_FALSE(blanks.GetWordRange(P(0, 4), &start, &end));
  EXPECT_EQ(blanks.GetWordAt(P(0, 4)), "");
}

// A double-byte character is never split by the caret or by painting.
TEST(PanePositions, DoubleByteCharactersStayWhole) {
  // The lead byte test is a global hook. The class table is rebuilt after the hook is set and
  // again after it is cleared, so that both agree.
  gLeadByteTest = [](int b) { return b == 0x81 ? 1 : 0; };
  BuildCharClassTable();
  // Bytes 1 and 2 form one character. The second byte, 0x41, would be the letter 'A' on its own,
  // so position 2 can only be recognised as the middle of a character by looking at the byte
  // before it.
  VectorPane pane({"a\x81\x41z"});
  EXPECT_FALSE(pane.IsCharBoundary(P(0, 2)));
  EXPECT_TRUE(pane.IsCharBoundary(P(0, 3)));
  EXPECT_EQ(pane.NextPosition(P(0, 1)), P(0, 3));
  EXPECT_EQ(pane.PrevPosition(P(0, 3)), P(0, 1));
  EXPECT_TRUE(pane.SetCaretPosition(P(0, 2)));  // one byte back
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 1));
  PaneSegment whole{1, 10, 0, 4, 0, 0};
  std::vector<PaneGlyph> glyphs = pane.SegmentGlyphs(1, whole);
  // Four bytes give three glyphs. The double-byte one starts in column 2 and fills two cells,
  // which is why 'z' lands in column 4.
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].column, 2);
  EXPECT_EQ(glyphs[1].length, 2);
  EXPECT_EQ(glyphs[2].column, 4);
  // Without this the later tests would run with 0x81 still treated as a lead byte.
  gLeadByteTest = nullptr;
  BuildCharClassTable();
}

TEST(PaneScrolling, CaretKeepsThreeLinesOfRoomBelow) {
  std::vector<std::string> lines(100, "text");
  VectorPane pane(lines);
  RecordingHost host;
  pane.SetHost(&host);
  ShowPane(pane, 40, 20);
  EXPECT_EQ(pane.bottom_line(), 21);
  EXPECT_EQ(host.vmax, 100);
  pane.SetCaretPosition(P(17, 0));  // screen line 18: inside the view
  EXPECT_EQ(pane.top_line(), 1);
  pane.SetCaretPosition(P(18, 0));  // screen line 19
  EXPECT_EQ(pane.top_line(), 2);
  EXPECT_EQ(host.vpos, 2);
  ASSERT_FALSE(host.scrolls.empty());
  // One line down moves the existing pixels up by one cell height, hence -20.
  EXPECT_EQ(host.scrolls.back(), std::make_pair(0, -20));
  pane.SetCaretPosition(P(0, 0));
  EXPECT_EQ(pane.top_line(), 1);

  // Scroll codes: clamped to 1 .. line count.
  pane.VScroll(kScrollBottom, 0);
  // The last line may become the top line, leaving the rest of the view empty. A page is 18 lines,
  // the 20 visible less two of overlap, so paging up from 100 gives 82.
  EXPECT_EQ(pane.top_line(), 100);
  pane.VScroll(kScrollPageUp, 0);
  EXPECT_EQ(pane.top_line(), 82);
  pane.VScroll(kScrollThumbTrack, -5);
  EXPECT_EQ(pane.top_line(), 1);
  pane.VScroll(kScrollLineUp, 0);
  EXPECT_EQ(pane.top_line(), 1);
}

TEST(PaneScrolling, HorizontalScrollStopsAtColumnZeroAndAThousand) {
  VectorPane pane({std::string(300, 'x')});
  ShowPane(pane, 40, 10);
  pane.HScroll(kScrollLineUp, 0);
  EXPECT_EQ(pane.left_column(), 0);
  pane.HScroll(kScrollLineUp, 0);
  EXPECT_EQ(pane.left_column(), 0);
  pane.HScroll(kScrollThumbPosition, 5000);
  EXPECT_EQ(pane.left_column(), kPaneMaxColumn);
  pane.HScroll(kScrollTop, 0);
  EXPECT_EQ(pane.left_column(), 1);
  // The caret past the right edge scrolls so that it keeps two columns of room.
  pane.SetCaretPosition(P(0, 60));
  // Byte 60 is column 61. The 40 visible columns end before 41, so the view moves by 61 + 2 - 41 =
  // 22, from column 1 to 23.
  EXPECT_EQ(pane.left_column(), 61 + 1 - 41 + 2);
}

TEST(PaneKeys, ShiftExtendsAndAPlainKeyClearsTheSelection) {
  VectorPane pane({"0123456789", "abcdefghij", "short"});
  RecordingHost host;
  pane.SetHost(&host);
  ShowPane(pane, 40, 10);
  pane.SetCaretPosition(P(0, 2));
  for (int i = 0; i < 3; ++i) pane.HandleKey(PaneKey::kRight, false, true);
  EXPECT_EQ(pane.selection_anchor(), P(0, 2));
  EXPECT_EQ(pane.selection_end(), P(0, 5));
  EXPECT_EQ(pane.SelectionText(), "234");
  // A plain Left moves one step from the caret, 5 to 4; it does not jump to the start of the
  // selection it clears.
  pane.HandleKey(PaneKey::kLeft, false, false);
  EXPECT_FALSE(pane.HasSelection());
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 4));

  // Down keeps the screen column; a short line takes the caret to its end.
  pane.SetCaretPosition(P(1, 8));
  // The caret is cut to the end of "short", byte 5, and the two moves up then keep column 5. The
  // column 8 it came from is not remembered.
  pane.HandleKey(PaneKey::kDown, false, false);
  EXPECT_EQ(pane.GetCaretPosition(), P(2, 5));
  pane.HandleKey(PaneKey::kUp, false, false);
  pane.HandleKey(PaneKey::kUp, false, false);
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 5));
  pane.HandleKey(PaneKey::kEnd, true, true);
  EXPECT_EQ(pane.GetCaretPosition(), P(2, 5));
  // Lines are joined with CR LF, with none after the last line.
  EXPECT_EQ(pane.SelectionText(), "56789\r\nabcdefghij\r\nshort");
  pane.HandleKey(PaneKey::kHome, true, false);
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 0));
  EXPECT_FALSE(pane.HandleKey(PaneKey::kPageDown, true, false));
  // Up on the first line goes to its start.
  pane.SetCaretPosition(P(0, 3));
  pane.HandleKey(PaneKey::kUp, false, false);
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 0));
}

TEST(PaneKeys, PageDownMovesViewAndCaretByTheSameStep) {
  std::vector<std::string> lines(100, "line");
  VectorPane pane(lines);
  ShowPane(pane, 40, 20);
  pane.SetCaretPosition(P(3, 2));
  pane.PageDown();
  EXPECT_EQ(pane.top_line(), 1 + 18);
  EXPECT_EQ(pane.GetCaretPosition(), P(21, 2));
  pane.PageUp();
  pane.PageUp();
  EXPECT_EQ(pane.top_line(), 1);
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 2));
}

TEST(PaneMouse, ClickDragAndAutoScroll) {
  std::vector<std::string> lines(60, "abcdefgh");
  VectorPane pane(lines);
  RecordingHost host;
  pane.SetHost(&host);
  ShowPane(pane, 40, 10);
  // The right half of the cell of 'c' (column 3) puts the caret after it.
  pane.MouseDown(5 + 10 * 2 + 6, 25, false);
  EXPECT_EQ(pane.GetCaretPosition(), P(1, 3));
  EXPECT_TRUE(host.timer);
  // The pixel is one into the cell of column 6, its left half, so the caret goes before that
  // character, at byte 5.
  pane.MouseMove(5 + 10 * 5 + 1, 45);
  EXPECT_EQ(pane.GetCaretPosition(), P(2, 5));
  EXPECT_EQ(pane.SelectionText(), "defgh\r\nabcde");
  // Below the window: four lines a tick.
  pane.AutoScrollTick(30, 1000);
  // The view is 200 pixels high, so a mouse at 1000 is far below it, and the top moves from 1 to 5
  // and then 9.
  EXPECT_EQ(pane.top_line(), 5);
  pane.AutoScrollTick(30, 1000);
  EXPECT_EQ(pane.top_line(), 9);
  pane.MouseUp();
  EXPECT_FALSE(host.timer);
  EXPECT_FALSE(pane.dragging());
  EXPECT_EQ(pane.selection_anchor(), P(1, 3));

  // Shift+click extends from the caret.
  pane.MouseDown(5, 25 + 20 * 8, true);
  pane.MouseUp();
  EXPECT_EQ(pane.selection_anchor(), P(1, 3));
}

TEST(PaneMouse, DoubleClickSelectsAWordButNotABlank) {
  VectorPane pane({"alpha   beta"});
  ShowPane(pane, 40, 10);
  pane.DoubleClick(5 + 10 * 9 + 1, 5);  // inside "beta"
  pane.MouseUp();
  EXPECT_EQ(pane.selection_anchor(), P(0, 8));
  // A word selected by double click leaves the caret at its exclusive end, 12.
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 12));
  pane.MouseDown(5 + 1, 5, false);
  pane.MouseUp();
  pane.DoubleClick(5 + 10 * 7 + 1, 5);  // the blanks
  pane.MouseUp();
  EXPECT_FALSE(pane.HasSelection());
  EXPECT_EQ(pane.GetCaretPosition(), P(0, 7));
}

TEST(PaneFocus, CaretReportsAndSelectionOnFocusLoss) {
  VectorPane pane({"abc", "def"});
  RecordingHost host;
  pane.SetHost(&host);
  ShowPane(pane, 40, 10);
  host.focused = true;
  pane.FocusIn();
  ASSERT_FALSE(host.reports.empty());
  EXPECT_EQ(host.reports.back(), std::make_pair(true, S(1, 1)));
  pane.SetSelection(P(0, 1), P(1, 2));
  EXPECT_EQ(host.reports.back(), std::make_pair(true, S(2, 3)));
  EXPECT_EQ(host.caretX, 5 + 20);
  EXPECT_EQ(host.caretY, 20);
  host.focused = false;
  // The flag is read when focus leaves, so the same selection survives the first loss and is
  // dropped at the second.
  pane.keep_selection = true;
  pane.FocusOut();
  EXPECT_TRUE(pane.HasSelection());
  pane.keep_selection = false;
  pane.FocusOut();
  EXPECT_FALSE(pane.HasSelection());
  EXPECT_EQ(host.reports.back(), std::make_pair(false, 0u));
}

TEST(PaneCommands, UnsupportedCommandsBeep) {
  VectorPane pane({"abc"});
  RecordingHost host;
  pane.SetHost(&host);
  // VectorPane overrides none of these commands, so the base pane answers each with one beep.
  pane.CopySelection();
  pane.CutSelection();
  pane.PasteClipboard();
  pane.Undo();
  pane.Redo();
  EXPECT_EQ(host.beeps, 5);
}

// The selected text is built in a growing string: lines far longer than a
// buffer line are copied whole.
TEST(PaneCommands, SelectionTextOfLongLines) {
  std::string wide(2000, 'w');
  VectorPane pane({wide, wide, "end"});
  pane.SetSelection(P(0, 10), P(2, 2));
  std::string text = pane.SelectionText();
  EXPECT_EQ(text, wide.substr(10) + "\r\n" + wide + "\r\nen");
}

// --- Painting ---

struct Seg {
  // Columns run from a up to b and bytes from s up to e, both ends exclusive. The two pairs differ
  // in length when cells are painted beyond the text.
  int a, b, s, e;
  Colour text, background;
  bool operator==(const Seg&) const = default;
};

// Copies the painter's segments into a type with equality, so a whole line can be compared at
// once.
std::vector<Seg> Segs(PaneModel& pane, int line, int c1, int c2) {
  std::vector<Seg> out;
  for (const PaneSegment& g : pane.LineSegments(line, c1, c2))
    out.push_back({g.firstColumn, g.endColumn, g.firstByte, g.endByte, g.text, g.background});
  return out;
}

TEST(PanePainting, SegmentsFromRangesAndSelection) {
  VectorPane pane({"abcdefghij", "second"});
  ShowPane(pane, 20, 5);
  pane.SetColours(0x000000, 0xFFFFFF, 0xFFFFFF, 0x800000);
  constexpr Colour kRangeBg = 0x00FF00;
  constexpr Colour kRangeFg = 0x0000FF;
  // AddColorRange takes the background before the text colour, the reverse of SetColours and of
  // Seg.
  pane.AddColorRange(P(0, 2), P(0, 8), kRangeBg, kRangeFg, true);
  // Bytes 2 to 8 are columns 3 to 9. The last segment reaches column 21 although its bytes end at
  // 10, because the cells after the text need background too.
  EXPECT_EQ(Segs(pane, 1, 1, 21), (std::vector<Seg>{{1, 3, 0, 2, 0x000000, 0xFFFFFF},
                                                     {3, 9, 2, 8, kRangeFg, kRangeBg},
                                                     {9, 21, 8, 10, 0x000000, 0xFFFFFF}}));
  // A selection inside the range wins; the range's colours resume after it.
  pane.SetSelection(P(0, 4), P(0, 6));
  EXPECT_EQ(Segs(pane, 1, 1, 21), (std::vector<Seg>{{1, 3, 0, 2, 0x000000, 0xFFFFFF},
                                                     {3, 5, 2, 4, kRangeFg, kRangeBg},
                                                     {5, 7, 4, 6, 0xFFFFFF, 0x800000},
                                                     {7, 9, 6, 8, kRangeFg, kRangeBg},
                                                     {9, 21, 8, 10, 0x000000, 0xFFFFFF}}));
  // A part of the line only, and a line without text.
  pane.ClearSelection();
  EXPECT_EQ(Segs(pane, 1, 5, 7), (std::vector<Seg>{{5, 7, 4, 6, kRangeFg, kRangeBg}}));
  // A line that does not exist still yields one segment with no bytes, so that its area gets
  // painted.
  EXPECT_EQ(Segs(pane, 4, 1, 21), (std::vector<Seg>{{1, 21, 0, 0, 0x000000, 0xFFFFFF}}));
}

TEST(PanePainting, MonochromeInvertsLightOnDarkRanges) {
  VectorPane pane({"abc"});
  pane.SetColours(0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000);
  pane.set_monochrome(true);
  pane.AddColorRange(P(0, 0), P(0, 3), 0x000000, 0xFFFFFF, false);
  std::vector<Seg> segs = Segs(pane, 1, 1, 5);
  ASSERT_FALSE(segs.empty());
  EXPECT_EQ(segs[0].text, 0xFFFFFFu);
  EXPECT_EQ(segs[0].background, 0x000000u);
}

TEST(PanePainting, InvalidateRangeCoversTheCellsBetweenTwoPositions) {
  VectorPane pane({"abcdefghij", "klmnopqrst", "uvwxyz"});
  RecordingHost host;
  pane.SetHost(&host);
  ShowPane(pane, 20, 5);
  host.rects.clear();
  pane.InvalidateRange(P(0, 2), P(0, 5));
  ASSERT_EQ(host.rects.size(), 1u);
  // Byte 2 is two cells right of the margin, and the three characters up to byte 5 are 30 pixels
  // wide.
  EXPECT_EQ(host.rects[0].x, 5 + 20);
  EXPECT_EQ(host.rects[0].width, 30);
  EXPECT_EQ(host.rects[0].y, 0);
  host.rects.clear();
  // From column 1 the margin is included; three lines give three strips.
  pane.InvalidateRange(P(0, 0), P(2, 3));
  ASSERT_EQ(host.rects.size(), 3u);
  EXPECT_EQ(host.rects[0].x, 5 - 10);
  EXPECT_EQ(host.rects[2].y, 40);
  EXPECT_EQ(host.rects[2].x + host.rects[2].width, 5 + 30);
  host.rects.clear();
  // Beyond the view: nothing.
  pane.VScroll(kScrollThumbPosition, 3);
  // Cleared after the scroll, so that only requests from the next call are counted.
  host.rects.clear();
  pane.InvalidateRange(P(0, 0), P(0, 4));
  EXPECT_TRUE(host.rects.empty());
}

TEST(PaneRanges, RangeOperationsIgnoreEmptyAndBackwardStretches) {
  VectorPane pane({"abcdef"});
  pane.AddColorRange(P(0, 4), P(0, 2), 1, 2, false);
  pane.AddColorRange(-1, P(0, 2), 1, 2, false);
  pane.PaintColorRange(P(0, 3), P(0, 3), 1, 2, false);
  // The tree is created with the first valid range; the refused calls above leave it absent, so
  // callers must expect null.
  EXPECT_EQ(pane.ranges(), nullptr);
  pane.AddColorRange(P(0, 1), P(0, 3), 1, 2, false);
  ASSERT_NE(pane.ranges(), nullptr);
  EXPECT_TRUE(pane.ranges()->IsWellFormed());
  pane.ShiftColorRanges(2);
  EXPECT_TRUE(pane.ranges()->Lookup(static_cast<u32>(P(2, 1))));
  pane.ClearColorRanges(true);
  EXPECT_EQ(pane.ranges(), nullptr);
}

}  // namespace

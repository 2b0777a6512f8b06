/*
 * Drives the text pane that keeps its lines in a ring: lines are appended or set by number, read
 * back through a lease, and checked together with the used count, caret and colour ranges. Once
 * the ring is full, an append moves each remaining line down by one number, so colour ranges have
 * to move with their text. The clipboard and the beep go through the host, which must be set
 * first.
 */
#include "gui/panes/circular_pane.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/gui_panes/test_panes.h"

namespace {

i32 P(int line, int byte) { return PackPosition(line, byte); }

std::string Line(CircularPaneModel& ring, int n) {
  LineLease lease(ring, n);
  return lease.text() != nullptr ? lease.text() : "<none>";
}

TEST(CircularPane, AppendPastTheCapacityDropsTheOldestLineAndMovesRanges) {
  CircularPaneModel ring(4, 10, 0);
  EXPECT_EQ(ring.GetLineCount(), 1);
  EXPECT_EQ(Line(ring, 0), "");
  for (const char* text : {"a", "b", "c", "d"}) ring.AppendLine(text);
  ring.AddColorRange(P(1, 0), P(1, 1), 1, 2, false);
  ring.AppendLine("e");
  // Four stored lines plus the empty one after them.
  EXPECT_EQ(ring.GetLineCount(), 5);
  EXPECT_EQ(Line(ring, 0), "b");
  EXPECT_EQ(Line(ring, 3), "e");
  EXPECT_EQ(Line(ring, 4), "");
  EXPECT_EQ(Line(ring, 5), "<none>");
  EXPECT_EQ(Line(ring, -1), "<none>");
  EXPECT_EQ(ring.GetCaretPosition(), P(3, 0));
  ASSERT_NE(ring.ranges(), nullptr);
  EXPECT_TRUE(ring.ranges()->Lookup(static_cast<u32>(P(0, 0))));
  EXPECT_FALSE(ring.ranges()->Lookup(static_cast<u32>(P(1, 0))));
  ring.AppendLine(nullptr);  // ignored
  EXPECT_EQ(Line(ring, 3), "e");
}

TEST(CircularPane, LinesKeepAtMostWidthLessOneCharacters) {
  CircularPaneModel ring(4, 10, 0);
  ring.SetLine(0, "123456789012345");
  EXPECT_EQ(Line(ring, 0), "123456789");
  ring.SetLine(4, "out of the ring");
  ring.SetLine(-1, "negative");
  ring.SetLine(1, nullptr);
  EXPECT_EQ(ring.used(), 1);
  ring.SetLine(2, "x");  // lines up to it come into use, blank
  EXPECT_EQ(ring.used(), 3);
  EXPECT_EQ(Line(ring, 1), std::string(10, ' '));
}

TEST(CircularPane, CapacityAndMinimum) {
  struct Case {
    int lines, width, minimum;
    int capacity, used;
  };
  // 4 MiB is 4194304 bytes; at 199 + 1 bytes a line that holds 20971 lines.
  const Case cases[] = {
      {30000, 199, 0, 20971, 0},  // cut to 4 MiB
      {100, 80, 100, 100, 100},   // the watch window: always 100 lines
      {10, 10, 50, 10, 10},       // minimum above the capacity
      {-5, -3, 0, 1, 0},          // sizes from a broken setting
  };
  for (const Case& c : cases) {
    CircularPaneModel ring(c.lines, c.width, c.minimum);
    EXPECT_EQ(ring.capacity(), c.capacity) << c.lines;
    EXPECT_EQ(ring.used(), c.used) << c.lines;
  }
  CircularPaneModel watch(100, 80, 100);
  watch.SetLine(3, "x");
  watch.Clear();
  EXPECT_EQ(watch.used(), 100);
  EXPECT_EQ(Line(watch, 3), std::string(80, ' '));
  EXPECT_EQ(ClampRingRows(70000), 32766);
  EXPECT_EQ(ClampRingRows(-3), 1);
  EXPECT_EQ(ClampRingColumns(40000), 512);
}

TEST(CircularPane, CopiesTheSelectionAndBeepsAtEditing) {
  CircularPaneModel ring(8, 40, 0);
  RecordingHost host;
  ring.SetHost(&host);
  ring.AppendLine("first line");
  ring.AppendLine("second line");
  ring.SetSelection(P(0, 6), P(1, 6));
  ring.CopySelection();
  EXPECT_EQ(host.clipboard, "line\r\nsecond");
  // Cut, paste and undo each beep once; copying does not.
  ring.CutSelection();
  ring.PasteClipboard();
  ring.Undo();
  EXPECT_EQ(host.beeps, 3);
}

}  // namespace

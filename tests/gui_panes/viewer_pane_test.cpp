/*
 * Drives a viewer pane model over an in-memory text and checks what passes between the two. Undo
 * hands the current caret to the text and takes its answer as the new caret. Copied text and beeps
 * land in a recording host, which a test attaches with SetHost before it relies on them.
 */
#include "gui/panes/viewer_pane.h"

#include <gtest/gtest.h>

#include "tests/gui_panes/test_panes.h"

namespace {

i32 P(int line, int byte) { return PackPosition(line, byte); }

TEST(ViewerPane, LinesComeFromTheTextOneAtATime) {
  VectorText text({"alpha", "beta"});
  ViewerPaneModel viewer(text);
  RecordingHost host;
  viewer.SetHost(&host);
  EXPECT_EQ(viewer.GetLineCount(), 2);
  viewer.SetSelection(P(0, 2), P(1, 2));
  EXPECT_EQ(text.lent, -1);
  viewer.CopySelection();
  // Bytes 2 onward of "alpha", CR LF, then bytes 0 and 1 of "beta": the end position is exclusive.
  EXPECT_EQ(host.clipboard, "pha\r\nbe");
  viewer.ClearSelection();
  host.clipboard.clear();
  viewer.CopySelection();  // nothing selected: nothing copied, no beep
  EXPECT_EQ(host.clipboard, "");
  EXPECT_EQ(host.beeps, 0);
}

TEST(ViewerPane, UndoMovesTheCaretWhereTheTextSays) {
  VectorText text({"alpha", "beta"});
  ViewerPaneModel viewer(text);
  viewer.SetCaretPosition(P(1, 3));
  text.undoResult = P(0, 4);
  viewer.Undo();
  EXPECT_EQ(text.undoCarets, (std::vector<i32>{P(1, 3)}));
  EXPECT_EQ(viewer.GetCaretPosition(), P(0, 4));
  text.undoResult = PackPosition(-1, 0);  // keep the caret
  viewer.Undo();
  EXPECT_EQ(viewer.GetCaretPosition(), P(0, 4));
}

TEST(ViewerPane, GoToLineBeepsOutsideTheText) {
  VectorText text({"a", "b", "c"});
  ViewerPaneModel viewer(text);
  RecordingHost host;
  viewer.SetHost(&host);
  EXPECT_TRUE(viewer.GoToLine(3));
  EXPECT_EQ(viewer.GetCaretPosition(), P(2, 0));
  EXPECT_FALSE(viewer.GoToLine(0));
  EXPECT_FALSE(viewer.GoToLine(4));
  EXPECT_FALSE(viewer.GoToLine(100000));
  EXPECT_EQ(host.beeps, 3);
  EXPECT_EQ(viewer.GetCaretPosition(), P(2, 0));
}

}  // namespace

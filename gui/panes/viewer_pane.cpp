/*
 * Connects a pane to its text source: copying the selection, replaying undo and redo, repainting
 * after changes and jumping to a line. Undo and Redo both end in TextChanged, which a derived view
 * can extend.
 */
#include "gui/panes/viewer_pane.h"

void ViewerPaneModel::CopySelection() {
  if (!HasSelection()) return;
  host().SetWaitCursor(true);
  std::string bytes = SelectionText();
  host().SetWaitCursor(false);
  host().SetClipboardText(bytes);
}

void ViewerPaneModel::MoveCaretAfterReplay(i32 pos) {
  SetCaretPosition(PositionLine(pos) < 0 ? GetCaretPosition() : pos);
  // The replay returns only a caret place, not the changed extent, so everything from the start of
  // the text is repainted.
  TextChanged(0, kNoPosition, kNoPosition, kNoPosition);
}

void ViewerPaneModel::Undo() { MoveCaretAfterReplay(text_.Undo(GetCaretPosition())); }

void ViewerPaneModel::Redo() { MoveCaretAfterReplay(text_.Redo(GetCaretPosition())); }

void ViewerPaneModel::TextChanged(i32 from, i32 /*oldEnd*/, i32 /*newEnd*/, i32 redrawEnd) {
  InvalidateRange(from, redrawEnd);
  UpdateScrollRange();
}

bool ViewerPaneModel::GoToLine(long n) {
  // A packed position keeps the line in its signed high half, so 0x7FFF is the largest line that
  // stays non-negative.
  if (n < 0 || n > 0x7FFF) {
    host().Beep();
    return false;
  }
  u32 screen = static_cast<u32>(PackPosition(static_cast<int>(n), 1));
  i32 pos = FromScreenPosition(screen, false);
  if (!IsCharBoundary(pos)) {
    host().Beep();
    return false;
  }
  SetCaretPosition(pos);
  return true;
}

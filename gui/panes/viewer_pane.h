// The view of a line buffer: a pane whose lines come from the buffer, one lent
// at a time, with copy, undo and redo passed on to the buffer's side and the
// redraw after every change of its text.
#pragma once

#include "gui/panes/pane_model.h"

// What a viewer shows and passes on. The editing model answers it.
class ViewerText {
 public:
  virtual ~ViewerText() = default;
  // A line's bytes, or null when it does not exist or another line is lent.
  virtual const char* LockLine(int line) = 0;
  // Gives a lent line back unchanged.
  virtual void UnlockLine(int line) = 0;
  virtual int LineCount() = 0;
  // One undo (redo) group from the caret's position: the caret's new place, a
  // negative line keeping the caret where it is. Both do nothing by default.
  virtual i32 Undo(i32 /*caret*/) { return kNoPosition; }
  virtual i32 Redo(i32 /*caret*/) { return kNoPosition; }
};

class ViewerPaneModel : public PaneModel {
 public:
  explicit ViewerPaneModel(ViewerText& text) : text_(text) {}

  const char* GetLineText(int line) override { return line < 0 ? nullptr : text_.LockLine(line); }
  void ReleaseLineText(int line) override { text_.UnlockLine(line); }
  int GetLineCount() override { return text_.LineCount(); }

  // Copies a non-empty selection.
  void CopySelection() override;
  void Undo() override;
  void Redo() override;

  // After the text between from and oldEnd became the text up to newEnd:
  // repaints from `from` to redrawEnd (-1: the end of the window) and updates
  // the scroll range. Views that keep more (the editor) extend it.
  virtual void TextChanged(i32 from, i32 oldEnd, i32 newEnd, i32 redrawEnd);
  // Caret to the start of screen line n; a line outside the text beeps.
  bool GoToLine(long n);

  ViewerText& text() { return text_; }

 private:
  void MoveCaretAfterReplay(i32 pos);

  ViewerText& text_;
};

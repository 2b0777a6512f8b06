// The pane of a source editor window, free of any window system: a viewer pane
// over an editing model. Keys and commands go to the editing model with the
// pane's caret and selection, and come back with the model's; every change of
// the buffer redraws every pane of the model's set that shows it. The pane also carries the
// debugger's marks (the execution point and breakpoints) as colour ranges
// that follow the lines they mark, and the access mode that chooses its look.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/editor/edit_model.h"
#include "gui/panes/viewer_pane.h"
#include "gui/settings/settings_options.h"

// Access modes: editable with the editor's look, editable with the error
// editor's look, read-only with the debug editor's look.
enum class EditorAccess { kEditable = 0, kErrorEditable = 1, kDebugReadOnly = 2 };

// Lends the editing model's lines to the viewer.
class EditorPaneText : public ViewerText {
 public:
  explicit EditorPaneText(std::unique_ptr<EditModel> edit) : edit_(std::move(edit)) {}
  const char* LockLine(int line) override;
  void UnlockLine(int line) override;
  int LineCount() override { return edit_->LineCount(); }

 protected:
  std::unique_ptr<EditModel> edit_;

 private:
  std::string lent_;
  int lentLine_ = -1;
};

class EditorPaneModel : private EditorPaneText, public ViewerPaneModel {
 public:
  // The pane joins the set of its model.
  explicit EditorPaneModel(std::unique_ptr<EditModel> edit);
  ~EditorPaneModel() override;

  // Opens a file (empty: untitled) as EditModel::Open does.
  static std::unique_ptr<EditorPaneModel> Open(const std::string& name, EditorSet* files = nullptr);

  EditModel& edit() { return *edit_; }
  bool IsUntitled() { return edit_->buffer().IsUntitled(); }
  std::string GetFileName() { return edit_->buffer().GetName(); }

  // Keys: a typed character (8 Backspace, 13 Enter, 9 Tab), Insert, Delete.
  void Char(unsigned char c);
  void KeyInsert();
  void KeyDelete();
  bool overwrite() const { return edit_->overwrite(); }
  bool readOnly() const { return edit_->readOnly(); }

  using ViewerPaneModel::Redo;
  using ViewerPaneModel::Undo;
  void CopySelection() override;
  void CutSelection() override;
  void PasteClipboard() override;
  // F1 and the help command: the editor's topic of the help file.
  bool Help() override;

  // Told the insert (true) or overwrite mode after Insert toggled it.
  std::function<void(bool insertMode)> onInsertMode;

  // Find, find again, replace and go to a line (counted from 1).
  i32 Find(const std::string& text, bool backward = false, bool wholeWord = false);
  i32 SearchAgain();
  int Replace(const ReplaceRequest& request);
  // Replaces a non-empty selection (search again in replace mode), as one undo step.
  void ReplaceSelection(const std::string& text);
  // Replaces [from, to) by text as one undo step (a selection is dropped
  // first); the caret goes to the end of the text, which is returned.
  i32 ReplaceAsOneStep(i32 from, i32 to, const std::string& text);
  bool GoToLine(int line);

  bool Save();
  bool SaveAs(const std::string& name);

  // Every pane showing this one's buffer (this one included) changes its
  // access; the look is this pane's.
  void SetAccessMode(EditorAccess mode);
  EditorAccess access_mode() const { return access_; }
  // The look of the pane's access mode.
  PaneDisplayOptions DisplayOptions() const { return EditorDisplayFor(static_cast<int>(access_)); }

  // The debugger's marks, by text line; -1 removes the execution point.
  void SetExecutionLine(int line);
  int execution_line() const { return execLine_; }
  void SetBreakpointMark(int line, bool on);
  bool HasBreakpointMark(int line) const { return breakpoints_.count(line) != 0; }
  const std::set<int>& breakpoint_marks() const { return breakpoints_; }

 private:
  i32 Undo(i32 caret) override;
  i32 Redo(i32 caret) override;
  // The pane's caret and selection to the editing model and back.
  void SyncToEdit();
  void SyncFromEdit();
  // SyncFromEdit after a search: the occurrence found, selected, in view from
  // its start to its end.
  void ShowFound();
  void BufferChanged(i32 from, i32 oldEnd, i32 newEnd, i32 redrawTo, bool editing);
  void ShiftMarks(i32 from, i32 oldEnd, i32 newEnd);
  void PaintMarks();
  template <typename F>
  void Edit(F&& step) {
    SyncToEdit();
    step();
    SyncFromEdit();
  }

  // The panes of the set (this one alone without a set), oldest first.
  std::vector<EditorPaneModel*> Panes();

  EditorAccess access_ = EditorAccess::kEditable;
  int execLine_ = -1;
  std::set<int> breakpoints_;
};

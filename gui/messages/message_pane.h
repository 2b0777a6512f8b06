// The compiler message window's pane: one line per diagnostic of
// gDiagnostics, one entry current (its index is the list's cursor; coloured in
// the list and on its source line in the editor), the list cut to the error
// and warning limits, and entries that follow edits of the compiled file. The
// workspace that opens the pane tells it when an editor pane closes.
#pragma once

#include <string>

#include "compcore/input/diagnostic_limits.h"
#include "compcore/input/diagnostics.h"
#include "gui/panes/circular_pane.h"

// What the message window needs of the main window, the editors and the
// debugger; the defaults do nothing (no editor is open).
class MessageWindowPort {
 public:
  virtual ~MessageWindowPort() = default;
  // The editor pane of a source file: the open one, else one opened for it
  // when the file is readable and not encrypted, else the debug editor; null
  // when there is none.
  virtual PaneModel* EditorForFile(const std::string& /*file*/) { return nullptr; }
  // Gives the focus to the editor's frame and brings it to the top.
  virtual void ActivateEditor(PaneModel* /*editor*/) {}
  // Re-marks the execution point in the debug editor when the flag is set and
  // the target is stopped.
  virtual void RestoreExecutionMark(bool /*flag*/) {}
  // Colours the user breakpoints of the editor's file.
  virtual void ShowBreakpointsInEditor(PaneModel* /*editor*/) {}
};

// "Max Errors" and "Max Warnings" (serious + trivial) of the compile.
MessageLimits CurrentMessageLimits();

// The current entry's colours unless the settings name others: green text on red.
inline constexpr Colour kCurrentMessageText = 0x00FF00;
inline constexpr Colour kCurrentMessageBackground = 0x0000FF;

class MessagePaneModel : public CircularPaneModel {
 public:
  static constexpr int kWidth = 180;
  // rows: the message ring's size. The port is not owned (null: the default).
  MessagePaneModel(int rows, MessageWindowPort* port);

  // Fills the list, makes the first entry current and shows it.
  void Reload();
  void FillList();
  void NextMessage();
  void PreviousMessage();
  void ShowCurrent();
  // Clears the marks this window made in editors; the window may then close.
  bool CanClose();

  bool HandleKey(PaneKey, bool, bool) override { return true; }
  bool Help() override;
  void MouseDown(int x, int y, bool shift) override;
  void DoubleClick(int x, int y) override;
  void FocusOut() override;

  // Moves or drops the entries of the compiled file after the text between
  // from and oldEnd was replaced by text ending at newEnd; the open message
  // pane (null: none) keeps its current entry and redraws.
  static void ShiftMessages(const std::string& file, i32 from, i32 oldEnd, i32 newEnd, MessagePaneModel* open);
  // Forgets the editors it marked: one of them is closing.
  void ForgetEditors();

  const sError* current() const { return current_; }
  // The index of the current entry in the list.
  int cursor() const { return cursor_; }
  PaneModel* current_editor() const { return currentEditor_; }
  PaneModel* marked_editor() const { return markedEditor_; }

  bool debug_marks = false;
  Colour current_text = kCurrentMessageText;
  Colour current_background = kCurrentMessageBackground;
  MessageLimits limits;

 private:
  PaneModel* FindEditorForMessage();
  void MarkSourceLine(PaneModel* editor);
  void SetMarkedEditor(PaneModel* editor);
  void GoToEntry();

  MessageWindowPort* port_;
  sError* current_ = nullptr;
  int cursor_ = 0;
  PaneModel* currentEditor_ = nullptr;
  PaneModel* markedEditor_ = nullptr;
};

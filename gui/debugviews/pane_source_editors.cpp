/*
 * Shows the debugger's marks and caret in source panes, which it finds by file name. Marks and
 * caret moves for a file without a pane do nothing; FindEditor is the call that can open one,
 * through the opener callback.
 */
#include "gui/debugviews/pane_source_editors.h"

#include "gui/panes/mark_colours.h"

// The map holds plain pointers and deletes no pane, so null must be passed here before a
// registered pane is destroyed.
void PaneSourceEditors::SetEditor(const std::string& file, PaneModel* pane) {
  if (pane == nullptr) {
    editors_.erase(file);
  } else {
    editors_[file] = pane;
  }
}

PaneModel* PaneSourceEditors::Editor(const std::string& file) const {
  const auto it = editors_.find(file);
  return it == editors_.end() ? nullptr : it->second;
}

// A failed open leaves no entry, so the next call with open set tries again.
bool PaneSourceEditors::FindEditor(const std::string& file, bool open) {
  if (Editor(file) != nullptr) return true;
  if (!open || !opener_) return false;
  PaneModel* pane = opener_(file);
  SetEditor(file, pane);
  return pane != nullptr;
}

void PaneSourceEditors::AddMark(const std::string& file, int line0, int column0, SourceMarkKind kind) {
  PaneModel* pane = Editor(file);
  if (pane == nullptr) return;
  const MarkColours& colours = kind == SourceMarkKind::kExecution ? gExecCursorColors : gBreakpointColors;
  const i32 at = PackPosition(line0, column0);
  // The old range goes first, so that a new mark replaces one at the same position.
  pane->RemoveColorRange(at, false);
  pane->AddColorRange(at, pane->NextPosition(at), colours.background, colours.foreground, true);
}

void PaneSourceEditors::RemoveMark(const std::string& file, int line0, int column0) {
  if (PaneModel* pane = Editor(file)) pane->RemoveColorRange(PackPosition(line0, column0), true);
}

void PaneSourceEditors::RemoveAllMarks(const std::string& file) {
  if (PaneModel* pane = Editor(file)) pane->ClearColorRanges(true);
}

void PaneSourceEditors::MoveCaret(const std::string& file, int line0, int column0) {
  if (PaneModel* pane = Editor(file)) pane->SetCaretPosition(PackPosition(line0, column0));
}

void PaneSourceEditors::Activate(const std::string& file) {
  if (activator_ && Editor(file) != nullptr) activator_(file);
}

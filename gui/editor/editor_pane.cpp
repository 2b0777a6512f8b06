/*
 * Couples a viewer pane to an EditModel, each of which keeps a caret and selection of its own.
 * Typing, cutting, pasting and replacing run through Edit, which copies the pane's state to the
 * model, runs the step and copies the result back. Text changed meanwhile is reported through
 * onTextChanged, which calls BufferChanged on each pane of the same buffer before that copy back.
 * A command that depends on the caret and bypasses Edit has to sync for itself, as Find and Undo
 * do.
 */
#include "gui/editor/editor_pane.h"

#include <vector>

#include "gui/panes/help_topic.h"
#include "gui/panes/mark_colours.h"
#include "gui/settings/app_settings.h"

// Lends one line at a time: while one is out, or for a line outside the text, the answer is null.
// The pointer leads into lent_, so it holds only until the next successful lock overwrites that
// copy.
const char* EditorPaneText::LockLine(int line) {
  if (line < 0 || line >= edit_->LineCount() || lentLine_ != -1) return nullptr;
  lent_ = edit_->LineText(line);
  lentLine_ = line;
  return lent_.c_str();
}

void EditorPaneText::UnlockLine(int line) {
  if (line == lentLine_) lentLine_ = -1;
}

// EditorPaneText comes first among the bases, so the text handed to ViewerPaneModel is already
// built.
EditorPaneModel::EditorPaneModel(std::unique_ptr<EditModel> edit)
    : EditorPaneText(std::move(edit)), ViewerPaneModel(static_cast<EditorPaneText&>(*this)) {
  lookup_only = false;
  // A pane joining a buffer that other panes show takes their access.
  for (EditorPaneModel* p : Panes()) {
    if (p->edit_->sharedBuffer() == edit_->sharedBuffer()) edit_->SetReadOnly(p->readOnly());
  }
  if (edit_->files() != nullptr) edit_->files()->Join(this);
  edit_->onTextChanged = [this](i32 from, i32 oldEnd, i32 newEnd, i32 redrawTo) {
    // Every pane of the buffer (newest first), this one last.
    std::vector<EditorPaneModel*> others;
    std::vector<EditorPaneModel*> panes = Panes();
    for (auto it = panes.rbegin(); it != panes.rend(); ++it)
      if (*it != this && (*it)->edit_->sharedBuffer() == edit_->sharedBuffer()) others.push_back(*it);
    for (EditorPaneModel* p : others) p->BufferChanged(from, oldEnd, newEnd, redrawTo, false);
    BufferChanged(from, oldEnd, newEnd, redrawTo, true);
    if (edit_->files() != nullptr && edit_->files()->onEdited) edit_->files()->onEdited(GetFileName(), from, oldEnd, newEnd);
  };
  edit_->onBeep = [this] { host().Beep(); };
  edit_->onInsertMode = [this](bool insert) {
    SetCaretShape(insert, readOnly());
    if (onInsertMode) onInsertMode(insert);
  };
  SetCaretShape(true, readOnly());
}

EditorPaneModel::~EditorPaneModel() {
  if (edit_->files() != nullptr) edit_->files()->Leave(this);
}

std::unique_ptr<EditorPaneModel> EditorPaneModel::Open(const std::string& name, EditorSet* files) {
  return std::make_unique<EditorPaneModel>(EditModel::Open(name, files));
}

std::vector<EditorPaneModel*> EditorPaneModel::Panes() {
  if (edit_->files() == nullptr) return {this};
  return edit_->files()->panes();
}

// ---------------------------------------------------------------- caret and selection

void EditorPaneModel::SyncToEdit() {
  EditModel& e = *edit_;
  if (HasSelection()) {
    if (!e.HasSelection() || e.caret() != caret_ || e.SelectionLow() != SelectionStart() ||
        e.SelectionHigh() != SelectionStop())
      e.SetSelection(selection_anchor(), caret_);
  } else if (e.HasSelection() || e.caret() != caret_) {
    e.SetCaretPosition(caret_);
  }
}

void EditorPaneModel::SyncFromEdit() {
  EditModel& e = *edit_;
  if (e.HasSelection()) {
    // The anchor is the end opposite the caret: with 10 to 20 selected and the caret at 10, it is
    // 20.
    i32 anchor = e.caret() == e.SelectionLow() ? e.SelectionHigh() : e.SelectionLow();
    SetSelection(anchor, e.caret());
  } else {
    ClearSelection();
    SetCaretPosition(e.caret());
    ClearSelection();
  }
}

void EditorPaneModel::ShowFound() {
  // The start first: a view scrolled sideways past it comes back to it; then
  // the selection, whose end the caret keeps in view.
  if (edit_->HasSelection()) SetCaretPosition(edit_->SelectionLow());
  SyncFromEdit();
}

// ---------------------------------------------------------------- keys and commands

void EditorPaneModel::Char(unsigned char c) {
  Edit([&] { edit_->OnChar(c); });
}

void EditorPaneModel::KeyInsert() { edit_->KeyInsert(); }

void EditorPaneModel::KeyDelete() {
  Edit([&] { edit_->KeyDelete(); });
}

void EditorPaneModel::CopySelection() {
  SyncToEdit();
  edit_->CopySelection();
}

void EditorPaneModel::CutSelection() {
  Edit([&] { edit_->CutSelection(); });
}

void EditorPaneModel::PasteClipboard() {
  Edit([&] { edit_->PasteClipboard(); });
}

bool EditorPaneModel::Help() {
  host().ShowHelp(gPersonalitySettings.helpFile, kEditorHelpContext);
  return true;
}

i32 EditorPaneModel::Undo(i32 /*caret*/) {
  SyncToEdit();
  edit_->Undo();
  return edit_->caret();
}

i32 EditorPaneModel::Redo(i32 /*caret*/) {
  SyncToEdit();
  edit_->Redo();
  return edit_->caret();
}

i32 EditorPaneModel::Find(const std::string& text, bool backward, bool wholeWord) {
  SyncToEdit();
  const i32 found = edit_->Find(text, backward, wholeWord);
  ShowFound();
  return found;
}

i32 EditorPaneModel::SearchAgain() {
  SyncToEdit();
  const i32 found = edit_->SearchAgain();
  ShowFound();
  if (found < 0) host().Beep();
  return found;
}

int EditorPaneModel::Replace(const ReplaceRequest& request) {
  // The selection stays while the questions take the focus.
  bool keep = keep_selection;
  keep_selection = true;
  int count = 0;
  // Each occurrence asked about shows selected, and in view, in this pane.
  edit_->onShowFound = [this] { ShowFound(); };
  Edit([&] { count = edit_->Replace(request); });
  edit_->onShowFound = nullptr;
  keep_selection = keep;
  return count;
}

void EditorPaneModel::ReplaceSelection(const std::string& text) {
  Edit([&] {
    if (!edit_->HasSelection()) return;
    // The markers on both sides fence the replacement off as its own undo step; with nothing
    // selected, no marker is set either.
    edit_->SetUndoMarker(edit_->SelectionLow());
    edit_->ReplaceSelection(text);
    edit_->SetUndoMarker(edit_->caret());
  });
}

i32 EditorPaneModel::ReplaceAsOneStep(i32 from, i32 to, const std::string& text) {
  i32 end = from;
  Edit([&] {
    // ReplaceRange would act on a selection instead of from and to, so it has to be gone first.
    edit_->ClearSelection();
    edit_->SetUndoMarker(edit_->caret());
    end = edit_->ReplaceRange(from, to, text);
    edit_->SetCaretPosition(end);
    edit_->SetUndoMarker(end);
  });
  return end;
}

bool EditorPaneModel::GoToLine(int line) {
  bool ok = false;
  Edit([&] { ok = edit_->GoToLine(line); });
  return ok;
}

bool EditorPaneModel::Save() { return edit_->Save(); }

bool EditorPaneModel::SaveAs(const std::string& name) {
  // The caret the pane shows goes to the model first: one placed without an
  // edit (a file opened again from the recent files) stays where it is.
  bool ok = false;
  Edit([&] { ok = edit_->SaveAs(name); });
  return ok;
}

// ---------------------------------------------------------------- access and marks

void EditorPaneModel::SetAccessMode(EditorAccess mode) {
  // Only the debug mode is read-only, so a switch between the two editable modes leaves panes that
  // are already editable alone.
  bool readOnly = mode == EditorAccess::kDebugReadOnly;
  for (EditorPaneModel* p : Panes()) {
    if (p->edit_->sharedBuffer() != edit_->sharedBuffer() || p->readOnly() == readOnly) continue;
    p->edit_->SetReadOnly(readOnly);
    p->SetCaretShape(readOnly || !p->overwrite(), readOnly);
  }
  access_ = mode;
}

void EditorPaneModel::SetExecutionLine(int line) {
  execLine_ = line;
  PaintMarks();
}

void EditorPaneModel::SetBreakpointMark(int line, bool on) {
  if (on) breakpoints_.insert(line);
  else breakpoints_.erase(line);
  PaintMarks();
}

void EditorPaneModel::PaintMarks() {
  ClearColorRanges(true);
  auto paint = [this](int line, const MarkColours& colours) {
    // Skips -1, the absent execution point, and marks set beyond the end of the text.
    if (line < 0 || line >= GetLineCount()) return;
    PaintColorRange(PackPosition(line, 0), PackPosition(line + 1, 0), colours.background, colours.foreground, true);
  };
  for (int line : breakpoints_) paint(line, gBreakpointColors);
  paint(execLine_, gExecCursorColors);
}

void EditorPaneModel::ShiftMarks(i32 from, i32 oldEnd, i32 newEnd) {
  if (from < 0 || oldEnd < 0 || newEnd < 0) return;  // a whole redraw: the marks stay
  int first = PositionLine(from);
  int last = PositionLine(oldEnd);
  int delta = PositionLine(newEnd) - last;
  // A change within one line moves nothing. Replacing two lines by two others also has delta 0,
  // but goes on and drops the second line's mark.
  if (delta == 0 && first == last) return;
  // Text inserted at a line's start pushes that line down with its mark.
  bool atLineStart = PositionColumn(from) == 0 && from == oldEnd;
  auto move = [&](int line) {
    if (line > last || (atLineStart && line == first)) return line + delta;
    if (line > first) return -1;  // its line went
    return line;
  };
  std::set<int> moved;
  for (int line : breakpoints_)
    if (int m = move(line); m >= 0) moved.insert(m);
  breakpoints_ = std::move(moved);
  // The -1 that move returns for a lost line is also the value for no execution point.
  if (execLine_ >= 0) execLine_ = move(execLine_);
}

void EditorPaneModel::BufferChanged(i32 from, i32 oldEnd, i32 newEnd, i32 redrawTo, bool editing) {
  TextChanged(from, oldEnd, newEnd, redrawTo);
  ShiftMarks(from, oldEnd, newEnd);
  // Shifting comes before painting, since the ranges are made from the shifted lines. Ranges still
  // present without any marks also call for a repaint, or the colour of a mark just dropped would
  // remain.
  if (!breakpoints_.empty() || execLine_ >= 0 || ranges() != nullptr) PaintMarks();
  // A pane that did not edit keeps its caret in the text.
  if (!editing && caret_ > EndOfText()) {
    // The model brings the position into the text and the pane takes over the corrected caret. The
    // editing pane is left out because its command brings the caret back afterwards.
    edit_->SetCaretPosition(caret_);
    SetCaretPosition(edit_->caret());
  }
}

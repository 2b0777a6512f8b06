/*
 * Shows the linked list gDiagnostics as lines of a pane and ties the current entry to its place in
 * a source editor. current_ and cursor_ name the same entry as pointer and index, so the
 * navigation methods set both before they call GoToEntry or ShowCurrent. Editors are reached
 * through the port and looked up again at each step, since the entry's file may differ.
 * ShiftMessages edits the shared list itself after a text change, then corrects the open pane's
 * entry and refills it.
 */
#include "gui/messages/message_pane.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "driver/project_default_seams.h"
#include "compcore/input/compile_job.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {

MessageWindowPort gNoPort;

constexpr int kListLineBuffer = 1028;

// Returns null past the end of the list, but the head for a negative index; PreviousMessage and
// ShiftMessages meet that case when the list is empty.
sError* EntryAt(int index) {
  sError* e = gDiagnostics.head;
  for (int i = 0; e != nullptr && i < index; ++i) e = e->next;
  return e;
}

int EntryCount() {
  int n = 0;
  for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) ++n;
  return n;
}

}  // namespace

MessageLimits CurrentMessageLimits() {
  i16 serious = 0;
  i16 trivial = 0;
  DefaultProjectCompiler().GetMaxWarningsShown(serious, trivial);
  return {DefaultProjectCompiler().GetMaxErrorsShown(), serious + trivial};
}

MessagePaneModel::MessagePaneModel(int rows, MessageWindowPort* port)
    : CircularPaneModel(ClampRingRows(rows), kWidth, 0),
      limits(CurrentMessageLimits()),
      port_(port != nullptr ? port : &gNoPort) {
  Reload();
  // ShowCurrent returns before its editor lookup when there is no entry, so the lookup is made
  // here for that case too.
  currentEditor_ = FindEditorForMessage();
}

// Only drops the pointers and calls nothing on the editors, as one of them is closing; ShowCurrent
// looks the editor up again.
void MessagePaneModel::ForgetEditors() {
  currentEditor_ = nullptr;
  markedEditor_ = nullptr;
}

namespace {

// Where a report points in its source: the top for one about the whole
// program, which has no line.
i32 SourcePosition(const sError& e) { return PackPosition(std::max(e.line - 1, 0), std::max(e.column - 1, 0)); }

}  // namespace

void MessagePaneModel::Reload() {
  // FillList trims the diagnostics, so the head is read only afterwards. It still colours the old
  // cursor line, which ShowCurrent then replaces.
  FillList();
  cursor_ = 0;
  current_ = gDiagnostics.head;
  ShowCurrent();
}

void MessagePaneModel::FillList() {
  Clear();
  auto_scroll = false;
  // Trimming comes before the loop so that entries beyond the limits get no line.
  TrimToLimits(limits);
  for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) {
    if (e->message == nullptr) continue;
    std::string line;
    if (e->kind >= 0) {
      // An error or warning: where it is and what kind, as the stage tool prints it.
      const std::string file = DiagnosticFileOf(*e, gMainFileName);
      line = DiagnosticLine(std::filesystem::path(file).filename().string(), e->line,
                            e->column, e->kind == kDiagError, e->number, DiagnosticText(*e));
    } else if (std::strstr(e->message, "ERROR") != nullptr || std::strstr(e->message, "WARNING") != nullptr) {
      line = FormatString(kListLineBuffer, LoadResString(kMsgMessageListLine), e->line, e->message);
    } else {
      // The message goes in as an argument, so a percent sign in it is not read as a format
      // directive.
      line = FormatString(kListLineBuffer, "%s", e->message);
    }
    AppendLine(line.c_str());
  }
  auto_scroll = true;
  SetCaretPosition(GetCaretPosition());
  if (gDiagnostics.head != nullptr) {
    int cursor = cursor_;
    SetCaretPosition(PackPosition(cursor, 0));
    // The range runs from column 0 of the cursor line to column 0 of the next, which covers the
    // whole line.
    ClearColorRanges(true);
    AddColorRange(PackPosition(cursor, 0), PackPosition(cursor + 1, 0), current_background, current_text, true);
  }
}

PaneModel* MessagePaneModel::FindEditorForMessage() {
  std::string name = current_ != nullptr ? DiagnosticFileOf(*current_, gMainFileName) : "";
  return port_->EditorForFile(name);
}

void MessagePaneModel::MarkSourceLine(PaneModel* editor) {
  // A report about the whole program (line 0) marks no line.
  if (current_ == nullptr || current_->line <= 0) return;
  editor->PaintColorRange(PackPosition(current_->line - 1, 0), PackPosition(current_->line, 0), current_background,
                          current_text, true);
}

void MessagePaneModel::SetMarkedEditor(PaneModel* editor) {
  // The same editor is not cleared, because callers may have just painted the current source line
  // in it.
  if (markedEditor_ != nullptr && markedEditor_ != editor) markedEditor_->ClearColorRanges(true);
  markedEditor_ = editor;
}

// Moves the caret in the list and in the editor but paints no source line; callers that want the
// line marked do so first.
void MessagePaneModel::ShowCurrent() {
  if (current_ == nullptr) {
    port_->RestoreExecutionMark(true);
    return;
  }
  int cursor = cursor_;
  SetCaretPosition(PackPosition(cursor, 0));
  ClearColorRanges(true);
  AddColorRange(PackPosition(cursor, 0), PackPosition(cursor + 1, 0), current_background, current_text, true);
  port_->RestoreExecutionMark(debug_marks);
  currentEditor_ = FindEditorForMessage();
  if (currentEditor_ != nullptr)
    currentEditor_->SetCaretPosition(SourcePosition(*current_));
}

void MessagePaneModel::GoToEntry() {
  currentEditor_ = FindEditorForMessage();
  if (currentEditor_ != nullptr) {
    currentEditor_->ClearColorRanges(true);
    port_->ActivateEditor(currentEditor_);
    MarkSourceLine(currentEditor_);
    SetMarkedEditor(currentEditor_);
  }
  ShowCurrent();
}

void MessagePaneModel::NextMessage() {
  if (current_ != nullptr && current_->next != nullptr) {
    current_ = current_->next;
    ++cursor_;
  } else {
    // After the last entry, or when none is current, it goes on at the first.
    current_ = gDiagnostics.head;
    cursor_ = 0;
  }
  GoToEntry();
}

void MessagePaneModel::PreviousMessage() {
  int cursor = cursor_ - 1;
  // From the first of four entries this wraps to index 3. An empty list gives -1, which the null
  // check below turns into 0.
  if (cursor < 0) cursor = EntryCount() - 1;
  current_ = EntryAt(cursor);
  if (current_ == nullptr) {
    current_ = gDiagnostics.head;
    cursor = 0;
  }
  cursor_ = cursor;
  GoToEntry();
}

void MessagePaneModel::MouseDown(int x, int y, bool shift) {
  // The base class handles the click first, since the entry is taken from the caret position it
  // leaves.
  CircularPaneModel::MouseDown(x, y, shift);
  int count = EntryCount();
  int cursor = PositionLine(GetCaretPosition());
  // The upper bound is applied first: with no entries it yields -1, which the next test raises to
  // 0.
  if (cursor > count - 1) cursor = count - 1;
  if (cursor < 0) cursor = 0;
  cursor_ = cursor;
  current_ = EntryAt(cursor);
  currentEditor_ = FindEditorForMessage();
  if (currentEditor_ != nullptr) {
    currentEditor_->ClearColorRanges(true);
    // Clearing removed all colours from the editor, so the breakpoints are coloured again before
    // the message line is painted. Unlike DoubleClick, a single click does not activate the
    // editor.
    port_->ShowBreakpointsInEditor(currentEditor_);
    MarkSourceLine(currentEditor_);
    SetMarkedEditor(currentEditor_);
  }
  ShowCurrent();
}

void MessagePaneModel::DoubleClick(int x, int y) {
  CircularPaneModel::DoubleClick(x, y);
  currentEditor_ = FindEditorForMessage();
  if (currentEditor_ != nullptr) {
    currentEditor_->ClearColorRanges(true);
    port_->ActivateEditor(currentEditor_);
    SetMarkedEditor(currentEditor_);
  }
  ShowCurrent();
}

void MessagePaneModel::FocusOut() {
  CircularPaneModel::FocusOut();
  if (currentEditor_ == nullptr) return;
  currentEditor_->ClearColorRanges(true);
  port_->ShowBreakpointsInEditor(currentEditor_);
  port_->RestoreExecutionMark(true);
  if (current_ != nullptr)
    currentEditor_->SetCaretPosition(SourcePosition(*current_));
  SetMarkedEditor(currentEditor_);
}

bool MessagePaneModel::Help() {
  if (current_ != nullptr) {
    const char* further = current_->further;
    std::string text = further != nullptr && further[0] != 0 ? further : LoadResString(kMsgNoFurtherInformation);
    UserUi().MessageBox(text, "", kBoxOk);
  }
  return true;
}

bool MessagePaneModel::CanClose() {
  // The marked editor can be another one than the current, so both are cleared before the pointers
  // are dropped.
  if (currentEditor_ != nullptr) currentEditor_->ClearColorRanges(true);
  if (markedEditor_ != nullptr) markedEditor_->ClearColorRanges(true);
  port_->RestoreExecutionMark(true);
  if (current_ != nullptr) port_->ShowBreakpointsInEditor(FindEditorForMessage());
  currentEditor_ = markedEditor_ = nullptr;
  return true;
}

void MessagePaneModel::ShiftMessages(const std::string& file, i32 from, i32 oldEnd, i32 newEnd,
                                     MessagePaneModel* open) {
  if (file != gMainFileName) return;
  // Entries count lines and columns from 1, packed positions from 0, hence the + 1 here and in the
  // column tests.
  int first = PositionLine(from) + 1;
  int last = PositionLine(oldEnd) + 1;
  int delta = PositionLine(newEnd) - PositionLine(oldEnd);
  MessagePaneModel* pane = open;
  bool changed = false;
  sError* prev = nullptr;
  int index = 0;
  sError* e = gDiagnostics.head;
  while (e != nullptr) {
    // Read now, because the entry may be freed below.
    sError* next = e->next;
    // Entries without this flag bit keep their position but still count in index, which must match
    // the pane's cursor.
    if ((e->flags & 1) == 0) {
      prev = e;
      e = next;
      ++index;
      continue;
    }
    if (e->line > last) {
      if (delta != 0) {
        e->line = static_cast<i16>(e->line + delta);
        changed = true;
      }
    } else if (e->line == last && e->column >= PositionColumn(oldEnd) + 1) {
      e->line = static_cast<i16>(e->line + delta);
      // An entry right at the old end or behind it on that line moves with the text: old end
      // column 10, new end column 14, entry column 11 becomes 15. A pure insertion therefore drops
      // no entry.
      e->column = static_cast<u8>(e->column + PositionColumn(newEnd) - PositionColumn(oldEnd));
      changed = true;
    } else if (e->line > first || (e->line == first && e->column >= PositionColumn(from) + 1)) {
      // The entry lay inside the replaced text.
      if (prev == nullptr) {
        gDiagnostics.head = next;
      } else {
        prev->next = next;
      }
      --gDiagnostics.all;
      if (e->kind != 0) --gDiagnostics.warnings;
      if (pane != nullptr && pane->current_ == e) {
        // The entry before takes over as current. If there is none, current_ stays null until the
        // last remaining entry is chosen after the loop.
        pane->current_ = prev;
        --pane->cursor_;
      } else if (pane != nullptr && index < pane->cursor_) {
        --pane->cursor_;
      }
      FreeDiagnostic(e);
      changed = true;
      // prev and index stay as they are, since the next entry moves into the freed place.
      e = next;
      continue;
    }
    prev = e;
    e = next;
    ++index;
  }
  if (!changed || pane == nullptr) return;
  if (pane->current_ == nullptr) {
    int count = EntryCount();
    pane->current_ = EntryAt(count - 1);
    pane->cursor_ = count > 0 ? count - 1 : 0;
  }
  // FillList instead of Reload, which would make the first entry current again.
  pane->FillList();
}

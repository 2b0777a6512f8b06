/*
 * Edits the text of a buffer for one window: caret, selection, typing, undo, clipboard, search and
 * saving. A place in the text is a line and a column packed into one integer, and these integers
 * are compared directly to tell which comes first. Nearly all changes by hand go through
 * ReplaceRange, which alters the buffer, moves the caret and then reports the change; undo and
 * redo are replayed by the buffer and reported by ReplayChanged. Several models may share one
 * buffer, and SaveAs is where they part or come together.
 */
#include "gui/editor/edit_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "gui/settings/settings_tables.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

namespace {

constexpr int kMaxLineBytes = static_cast<int>(cTextBuf::kMaxText);
constexpr std::size_t kSearchRecordSize = 80;

// Shared by all models, so a repeated search in one window can continue a search begun in another.
// That is also why the reset below clears it, and not a model.
std::string gLastSearchText;
int gLastSearchFlags = 0;

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/edit_model", [] {
  gLastSearchText.clear();
  gLastSearchFlags = 0;
});

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t LeadingBlanks(const std::string& line) {
  std::size_t n = 0;
  while (n < line.size() && IsBlank(line[n])) ++n;
  return n;
}

// The lines that replace a stretch: prefix + text + tail, split at the
// text's line breaks (CR, LF, CR LF or LF CR) and wherever a line would pass
// 512 bytes. resultLine/resultByte: where the inserted text ends.
std::vector<std::string> BuildLines(const std::string& prefix, std::string_view text, const std::string& tail,
                                    int* resultLine, int* resultByte) {
  // With prefix "ab", text "x", CR LF, "y" and tail "cd", the result is "abx" and "ycd", with
  // resultLine 1 and resultByte 1, just after the "y".
  std::vector<std::string> out;
  std::size_t p = 0;
  // Fills one line from the text, starting with what it is given, and stops at a break, at the
  // length limit or at the end of the text.
  auto take = [&](std::string line) {
    while (p < text.size() && line.size() < static_cast<std::size_t>(kMaxLineBytes) && text[p] != '\r' &&
           text[p] != '\n')
      line += text[p++];
    out.push_back(std::move(line));
  };
  take(prefix);
  while (p < text.size()) {
    if (text[p] == '\r' || text[p] == '\n') {
      // Only the opposite character joins the break: CR LF is one break, while LF LF is two and
      // leaves an empty line between them.
      char other = text[p] == '\r' ? '\n' : '\r';
      ++p;
      if (p < text.size() && text[p] == other) ++p;
    }
    // Starting from an empty line, each round either uses up a break or takes at least one
    // character, so the loop ends. A break at the very end of the text still adds an empty last
    // line.
    take(std::string());
  }
  *resultLine = static_cast<int>(out.size()) - 1;
  *resultByte = static_cast<int>(out.back().size());
  // The end of the inserted text is recorded before the tail is added. A tail is part of one
  // existing line, so whatever does not fit here fits on one further line.
  std::size_t room = static_cast<std::size_t>(kMaxLineBytes) - out.back().size();
  if (tail.size() <= room) {
    out.back() += tail;
  } else {
    out.back() += tail.substr(0, room);
    out.push_back(tail.substr(room));
  }
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast matters for bytes above 127, because toupper is undefined for negative values other
  // than EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void ShowNotFound(EditPrompter& prompter, std::string_view text) {
  std::string shown(text);
  std::string message = FormatString(kResStringSize + 256, LoadResString(kMsgTextNotFound), shown.c_str());
  prompter.MessageBox(message, LoadResString(kMsgStatusCaption), kBoxOk | kBoxIconWarning);
}

// Stands in for a model that was given no prompter of its own.
EditPrompter gFacadePrompter;

}  // namespace

int EditPrompter::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return UserUi().MessageBox(text, caption, flags);
}

bool EditPrompter::OverwriteChangedFile(const std::string& name) {
  // The room for the message grows with the name, so a long file name does not use up the space of
  // the message's own text.
  const std::string question = FormatString(kResStringSize + static_cast<int>(name.size()),
                                            LoadResString(kMsgFileChangedOnDisk), name.c_str());
  return MessageBox(question, LoadResString(kMsgStatusCaption), kBoxYesNo | kBoxIconQuestion) == kAnswerYes;
}

EditPrompter& EditModel::prompter() { return prompter_ != nullptr ? *prompter_ : gFacadePrompter; }

EditModel::EditModel(std::shared_ptr<cBufFile> buffer, EditorSet* files) : buffer_(std::move(buffer)), files_(files) {
  // The set keeps a plain pointer to this model until the destructor calls Leave, so the set must
  // outlive the model.
  if (files_ != nullptr) files_->Join(this);
}

EditModel::~EditModel() {
  if (files_ != nullptr) files_->Leave(this);
}

std::unique_ptr<EditModel> EditModel::Open(const std::string& name, EditorSet* files) {
  if (files != nullptr) {
    // A file that is already open is not read a second time. The model holding the buffer is
    // looked up to share its ownership, so both windows edit the same text.
    if (cBufFile* open = files->FindOpenBuffer(name)) {
      for (EditModel* m : files->models())
        if (m->buffer_.get() == open) return std::make_unique<EditModel>(m->buffer_, files);
    }
  }
  return std::make_unique<EditModel>(std::make_shared<cBufFile>(name, name.empty()), files);
}

const std::string& EditModel::LastSearchText() { return gLastSearchText; }
int EditModel::LastSearchFlags() { return gLastSearchFlags; }

// ---------------------------------------------------------------- positions

i32 EditModel::Clamp(i32 pos) const {
  int count = LineCount();
  if (count == 0 || pos < 0) return 0;
  int line = PositionLine(pos);
  if (line >= count) return PackPosition(count - 1, Length(count - 1));
  return PackPosition(line, std::min(PositionColumn(pos), Length(line)));
}

bool EditModel::IsCharBoundary(i32 pos) const {
  int line = PositionLine(pos);
  // The column just after the last character counts as valid, since text can be inserted there.
  return pos >= 0 && line < LineCount() && PositionColumn(pos) <= Length(line);
}

i32 EditModel::PrevPosition(i32 pos) const {
  int line = PositionLine(pos);
  if (PositionColumn(pos) > 0) return PackPosition(line, PositionColumn(pos) - 1);
  // The start of a line steps to the end of the line above. At the start of the text pos comes
  // back unchanged, which callers take to mean that nothing lies before it.
  return line > 0 ? PackPosition(line - 1, Length(line - 1)) : pos;
}

i32 EditModel::NextPosition(i32 pos) const {
  int line = PositionLine(pos);
  if (PositionColumn(pos) < Length(line)) return PackPosition(line, PositionColumn(pos) + 1);
  return line + 1 < LineCount() ? PackPosition(line + 1, 0) : pos;
}

i32 EditModel::EndOfText() const {
  int count = LineCount();
  return count == 0 ? 0 : PackPosition(count - 1, Length(count - 1));
}

i32 EditModel::SelectionLow() const { return HasSelection() ? std::min(selAnchor_, caret_) : caret_; }
i32 EditModel::SelectionHigh() const { return HasSelection() ? std::max(selAnchor_, caret_) : caret_; }

void EditModel::CaretMoved() {
  // Leaving the line ends the current run of typing or deleting, so the next key begins a new undo
  // step.
  if (PositionLine(caret_) != lastCaretLine_) {
    editKind_ = EditKind::kNone;
    lastCaretLine_ = PositionLine(caret_);
  }
}

void EditModel::MoveCaret(i32 pos) {
  caret_ = pos;
  selAnchor_ = -1;
  CaretMoved();
}

void EditModel::SetCaretPosition(i32 pos) { MoveCaret(Clamp(pos)); }

void EditModel::SetSelection(i32 from, i32 to) {
  // The caret goes to the second end, which may lie before the first; a backward search uses this
  // to leave the caret at the start of its match.
  selAnchor_ = Clamp(from);
  caret_ = Clamp(to);
  CaretMoved();
}

void EditModel::ClearSelection() { selAnchor_ = -1; }

void EditModel::SetOverwrite(bool on) {
  overwrite_ = on;
  // The callback is told whether insert mode is on, the opposite of the overwrite flag.
  if (onInsertMode) onInsertMode(!on);
}

void EditModel::Beep() {
  if (onBeep) onBeep();
}

void EditModel::TextChanged(i32 from, i32 oldEnd, i32 newEnd, i32 redrawTo) {
  if (onTextChanged) onTextChanged(from, oldEnd, newEnd, redrawTo);
  TellSpill();
}

void EditModel::TellSpill() {
  // Most changes leave no notice and return here; the warning is shown when the buffer hands one
  // over.
  if (!buffer_->TakeSpillNotice()) return;
  const std::string& name = buffer_->tempName();
  prompter().MessageBox(FormatString(kResStringSize + static_cast<int>(name.size()), LoadResString(kMsgTempFileWrite),
                                     name.c_str()),
                        LoadResString(kMsgStatusCaption), kBoxOk | kBoxIconWarning);
}

// ---------------------------------------------------------------- the replace primitive

i32 EditModel::ReplaceRange(i32 a, i32 b, std::string_view text) {
  bool selectionReplaced = false;
  // A selection takes the place of the range passed in. Callers rely on this: typing, pasting and
  // ReplaceSelection pass the caret and still replace the selected text.
  if (HasSelection()) {
    a = SelectionLow();
    b = SelectionHigh();
    selAnchor_ = -1;
    selectionReplaced = true;
  }
  a = Clamp(a);
  b = Clamp(b);
  if (b < a) std::swap(a, b);
  // Lines are stored as zero-terminated text, so anything from the first zero byte on is dropped.
  text = text.substr(0, text.find('\0'));
  cBufFile& buf = *buffer_;

  int la = PositionLine(a), g = PositionColumn(a), e = PositionLine(b), bb = PositionColumn(b);
  // Prefix and tail are copied out before the buffer changes, because the steps below overwrite or
  // delete the lines they come from.
  std::string lineE = buf.LineText(e);
  std::string tail = lineE.substr(static_cast<std::size_t>(bb));
  std::string prefix = (la == e ? lineE : buf.LineText(la)).substr(0, static_cast<std::size_t>(g));
  std::size_t lineBreak = text.find_first_of("\r\n");
  int n = static_cast<int>(lineBreak == std::string_view::npos ? text.size() : lineBreak);
  int t = static_cast<int>(tail.size());

  // Three cases follow: the result fits on the one line touched, a lone break splits a line, or
  // the lines are built anew. Columns 10 to 12 replaced by 5 bytes with a tail of 20 give 10 + 5 +
  // 20 = 35, which is the first case.
  bool singleLine = la == e && lineBreak == std::string_view::npos && g + n + t <= kMaxLineBytes;
  bool split = a == b && text.size() == 1 && lineBreak == 0;
  int resultLine = 0, resultByte = 0;
  std::vector<std::string> lines;
  int newCount = singleLine ? 1 : 2;
  if (!singleLine && !split) {
    lines = BuildLines(prefix, text, tail, &resultLine, &resultByte);
    newCount = static_cast<int>(lines.size());
  }
  // The limit is checked before BeginChange, so a refusal leaves the text as it was. The selection
  // is already gone by then, and the report makes the window redraw that stretch.
  if (buf.LinesUsed() - (e - la + 1) + newCount > cBufLine::kMaxLines) {
    prompter().MessageBox(LoadResString(kMsgTooManyLines), "", kBoxOk);
    if (selectionReplaced) TextChanged(a, b, b, b);
    return a;
  }

  i32 result = 0;
  i32 redrawTo = -1;
  // The lines about to change are announced before the first write, and EndChange gets the last
  // line of the result, which may be a different number.
  buf.BeginChange(la, e);
  if (singleLine) {
    int length = g + n + t;
    // Strictly less, because the reserved size must also hold the terminating zero. A line that is
    // too small or not an edit line is set as a whole instead.
    if (length < buf.GetReservedSize(e) && buf.IsEditLine(e)) {
      char* p = buf.GetText(e);
      std::memcpy(p + g, text.data(), static_cast<std::size_t>(n));
      // The new text is as long as the old, so the tail is already in place and only the changed
      // columns need drawing.
      if (g + n == bb) {
        result = b;
        redrawTo = result;
      } else {
        // In "abcdef" with columns 1 to 3 replaced by "X", the saved tail "def" goes to column 2
        // and the zero to column 5, giving "aXdef". The rest of the line moved, so it is redrawn
        // to its end.
        std::memcpy(p + g + n, tail.data(), static_cast<std::size_t>(t));
        p[length] = '\0';
        result = PackPosition(e, g + n);
        redrawTo = PackPosition(e + 1, 0);
      }
      buf.ReleaseText(e, true);
    } else {
      buf.SetLineText(e, prefix + std::string(text) + tail, true);
      result = PackPosition(e, g + n);
      redrawTo = PackPosition(e + 1, 0);
    }
    buf.EndChange(e);
  } else if (split) {
    if (buf.IsEditLine(e)) {
      char* p = buf.GetText(e);
      // The line is cut at the split; the part behind it survives in tail and becomes the new
      // line.
      p[g] = '\0';
      buf.ReleaseText(e, true);
    } else {
      buf.SetLineText(e, prefix, true);
    }
    buf.InsertLines(e + 1, 1);
    buf.SetLineText(e + 1, tail, true);
    buf.EndChange(e + 1);
    result = PackPosition(e + 1, 0);
  } else {
    // Line la is kept and rewritten, and the others of the old range are removed before the new
    // ones are put in behind it.
    buf.DeleteLines(la + 1, e - la);
    buf.SetLineText(la, lines[0], false);
    int extra = static_cast<int>(lines.size()) - 1;
    buf.InsertLines(la + 1, extra);
    for (int i = 1; i <= extra; ++i) buf.SetLineText(la + i, lines[static_cast<std::size_t>(i)], false);
    buf.EndChange(la + extra);
    result = PackPosition(la + resultLine, resultByte);
    if (la == e && lines.size() == 1) redrawTo = PackPosition(e + 1, 0);
  }

  if (selectionReplaced) {
    caret_ = result;
  } else if (PositionLine(caret_) == e && PositionColumn(caret_) >= bb) {
    // A caret at or behind the end of the range keeps its distance from it: with the end at column
    // 4, the caret at 10 and the result at column 7, it moves to 13. A caret exactly at the end
    // lands on the result, which is how it follows inserted text.
    caret_ = PackPosition(PositionLine(result), PositionColumn(result) + PositionColumn(caret_) - bb);
  } else if (PositionLine(caret_) > e) {
    caret_ = PackPosition(PositionLine(caret_) + PositionLine(result) - e, PositionColumn(caret_));
  } else if (caret_ > a && caret_ < b) {
    caret_ = a;  // inside the stretch that went
  }
  CaretMoved();
  // The caret is settled before the report, so a callback that asks for it gets the new place.
  TextChanged(a, b, result, redrawTo);
  return result;
}

void EditModel::InsertAtCaret(std::string_view text) { ReplaceRange(caret_, caret_, text); }

void EditModel::DeleteRange(i32 from, i32 to) {
  // A range with an end outside the text is ignored, where ReplaceRange alone would clamp it and
  // delete something else.
  if (IsCharBoundary(from) && IsCharBoundary(to)) ReplaceRange(from, to, "");
}

void EditModel::InsertCharAt(i32 pos, char c) {
  if (IsCharBoundary(pos)) ReplaceRange(pos, pos, std::string_view(&c, 1));
}

void EditModel::InsertCharAtCaret(char c) { InsertCharAt(caret_, c); }

void EditModel::OverwriteCharAtCaret(char c) {
  i32 next = PackPosition(PositionLine(caret_), PositionColumn(caret_) + 1);
  // At the end of a line there is no character to overwrite, so the new one is inserted and the
  // line grows.
  i32 result = IsCharBoundary(next) ? ReplaceRange(caret_, next, std::string_view(&c, 1))
                                    : ReplaceRange(caret_, caret_, std::string_view(&c, 1));
  MoveCaret(result);
}

i32 EditModel::PasteAt(i32 pos) {
  // Without a clipboard, or without text on it, the text stays untouched and the caller gets its
  // own position back.
  if (clipboard_ == nullptr) return pos;
  std::optional<std::string> text = clipboard_->GetText();
  if (!text) return pos;
  return ReplaceRange(pos, pos, *text);
}

void EditModel::ReplaceSelection(std::string_view text) {
  if (HasSelection()) ReplaceRange(caret_, caret_, text);
}

// ---------------------------------------------------------------- typing

void EditModel::StartGroup(EditKind kind) {
  // A clean point (a save) cleared the history: the next edit begins a step
  // of its own, whatever was typed before it.
  if (editKind_ == kind && buffer_->HasUndoHistory()) return;
  // A marker is set only when a run begins, so typing several characters in a row is undone in one
  // step.
  SetUndoMarker(caret_);
  editKind_ = kind;
}

void EditModel::OnChar(unsigned char c) {
  if (readOnly_) {
    // Escape makes no sound, as it is not an attempt to change the text.
    if (c != 27) Beep();
    return;
  }
  if (c == 8) {
    i32 prev = PrevPosition(caret_);
    if (prev == caret_ && !HasSelection()) return;
    StartGroup(EditKind::kDeleting);
    int line = PositionLine(caret_);
    // Backspace at the start of a line joins it to the one above only if both fit on one line:
    // with a limit of 512, lengths 300 and 212 are joined, while with 300 and 213 the caret just
    // moves up.
    bool joinFits = line > 0 && Length(line - 1) + Length(line) < kMaxLineBytes + 1;
    // In overwrite mode Backspace moves the caret back and deletes nothing.
    if (!overwrite_ && (PositionColumn(caret_) != 0 || joinFits || HasSelection())) {
      DeleteRange(prev, caret_);
    } else {
      MoveCaret(prev);
    }
  } else if (c == 13) {
    // Carriage return has its own path; of the other control characters only the tab is inserted,
    // and the rest fall through unused.
    Enter();
  } else if (c == 9 || c >= 32) {
    StartGroup(EditKind::kInserting);
    if (overwrite_) OverwriteCharAtCaret(static_cast<char>(c));
    else InsertCharAtCaret(static_cast<char>(c));
  }
}

void EditModel::Enter() {
  StartGroup(EditKind::kInserting);
  int line = PositionLine(caret_);
  bool atEndOfLastLine = line == LineCount() - 1 && PositionColumn(caret_) >= Length(line);
  // In overwrite mode Enter goes to the next line without breaking the current one, and adds a
  // line only when it is on the last.
  if (overwrite_ && !atEndOfLastLine) {
    if (line == LineCount() - 1) {
      MoveCaret(PackPosition(line, Length(line)));
      InsertAtCaret("\n");
    } else {
      MoveCaret(PackPosition(line + 1, 0));
    }
    return;
  }
  if (gEditorSettings.autoIndent != 0) {
    std::string text = LineText(line);
    std::size_t ws = LeadingBlanks(text);
    bool blank = ws == text.size();
    // The caret is within the indentation, so an empty line is put in above instead of splitting
    // it. For a line "  foo" with the caret at column 1, the line moves down whole and the caret
    // goes with it, still at column 1.
    if (!blank && ws >= static_cast<std::size_t>(PositionColumn(caret_)) && !HasSelection()) {
      InsertCharAt(PackPosition(line, 0), '\n');
    } else {
      int source = line;
      // The indentation comes from the nearest line, going upwards, that has more than blanks, so
      // Enter on a blank line still keeps the depth of the block above.
      std::string sourceText = text;
      while (LeadingBlanks(sourceText) == sourceText.size() && source > 0) sourceText = LineText(--source);
      std::string indent = sourceText.substr(0, LeadingBlanks(sourceText));
      if (indent.size() == sourceText.size()) indent.clear();  // a blank line 0 gives none
      // This also replaces a selection, and leaves the caret on the new line, where the
      // indentation is then inserted.
      InsertAtCaret("\n");
      if (!indent.empty()) InsertAtCaret(indent);
    }
  } else {
    InsertAtCaret("\n");
  }
  // The line just left is the one above the caret, whichever branch made the break.
  if (gEditorSettings.removeTrailingWhitespace != 0) RemoveTrailingBlanks(PositionLine(caret_) - 1);
}

void EditModel::RemoveTrailingBlanks(int line) {
  if (line < 0) return;
  std::string text = LineText(line);
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  if (end < text.size()) DeleteRange(PackPosition(line, static_cast<int>(end)), PackPosition(line, static_cast<int>(text.size())));
}

void EditModel::KeyInsert() {
  if (readOnly_) {
    Beep();
    return;
  }
  SetOverwrite(!overwrite_);
}

void EditModel::KeyDelete() {
  if (readOnly_) {
    Beep();
    return;
  }
  if (HasSelection()) {
    // The markers on both sides make the deletion a step of its own, apart from keys typed before
    // and after it.
    SetUndoMarker(caret_);
    DeleteRange(SelectionLow(), SelectionHigh());
    SetUndoMarker(caret_);
    return;
  }
  i32 next = NextPosition(caret_);
  if (next == caret_) return;
  StartGroup(EditKind::kDeleting);
  int line = PositionLine(caret_);
  // Column 0 in next means the key would pull up the line below, which is done only if both fit on
  // one line; otherwise the caret moves there.
  if (PositionColumn(next) != 0 || Length(line) + Length(line + 1) < kMaxLineBytes + 1) DeleteRange(caret_, next);
  else MoveCaret(next);
}

// ---------------------------------------------------------------- undo, clipboard

bool EditModel::Undo() {
  // Closes the step still being typed, so that undo takes back that step first.
  SetUndoMarker(caret_);
  i32 pos = buffer_->UndoEdit();
  // A negative result means there was nothing to undo: the caret stays and the method returns
  // false. The clamp comes after the buffer has changed, as the position must suit the new text.
  MoveCaret(Clamp(pos >= 0 ? pos : caret_));
  ReplayChanged();
  return pos >= 0;
}

bool EditModel::Redo() {
  i32 pos = buffer_->RedoEdit();
  MoveCaret(Clamp(pos >= 0 ? pos : caret_));
  ReplayChanged();
  return pos >= 0;
}

void EditModel::ReplayChanged() {
  // The lines replaced, told as the edit that replaces them would tell it
  // (the compiler's messages and the marks on them go as with the keys);
  // the window is redrawn from the first to its end.
  const cBufLine::ReplayedLines& lines = buffer_->LastReplay();
  if (!lines.changed) {
    // With no replaced lines to name, only a redraw from the start is reported.
    TextChanged(0, -1, -1, -1);
    return;
  }
  const i32 from = PackPosition(lines.first, 0);
  i32 oldEnd = from;
  i32 newEnd = from;
  if (lines.oldCount == 0) {
    // Lines put in before line first.
    newEnd = PackPosition(lines.first + lines.newCount, 0);
  } else if (lines.newCount == 0) {
    // Whole lines taken out with their line ends.
    oldEnd = PackPosition(lines.first + lines.oldCount, 0);
  } else {
    // Both ends are the ends of the last lines involved. With first 4, two old lines whose last
    // has 7 bytes, and one new line of 10, the old stretch runs from (4, 0) to (5, 7) and the new
    // one to (4, 10).
    oldEnd = PackPosition(lines.first + lines.oldCount - 1, lines.oldLastLength);
    newEnd = PackPosition(lines.first + lines.newCount - 1, lines.newLastLength);
  }
  TextChanged(from, oldEnd, newEnd, -1);
}

std::string EditModel::SelectedText() const {
  if (!HasSelection()) return std::string();
  i32 low = SelectionLow(), high = SelectionHigh();
  std::string out;
  for (int line = PositionLine(low); line <= PositionLine(high); ++line) {
    std::string text = LineText(line);
    std::size_t from = line == PositionLine(low) ? static_cast<std::size_t>(PositionColumn(low)) : 0;
    std::size_t to = line == PositionLine(high) ? static_cast<std::size_t>(PositionColumn(high)) : text.size();
    // Lines are joined with CR LF whatever the source: "abc" and "def" selected from (0, 1) to (1,
    // 2) give "bc", CR LF, "de".
    if (line != PositionLine(low)) out += "\r\n";
    if (from < to) out.append(text, from, to - from);
  }
  return out;
}

void EditModel::CopySelection() {
  if (HasSelection() && clipboard_ != nullptr) clipboard_->SetText(SelectedText());
}

void EditModel::CutSelection() {
  if (readOnly_) {
    Beep();
    return;
  }
  if (!HasSelection()) return;
  SetUndoMarker(caret_);
  // Copied before the deletion, which also removes the selection the text is read from.
  CopySelection();
  DeleteRange(SelectionLow(), SelectionHigh());
  SetUndoMarker(caret_);
}

void EditModel::PasteClipboard() {
  if (readOnly_) {
    Beep();
    return;
  }
  SetUndoMarker(caret_);
  MoveCaret(PasteAt(caret_));
  SetUndoMarker(caret_);
}

// ---------------------------------------------------------------- search

bool EditModel::MatchAt(const std::string& line, std::size_t at, const std::string& upper, const std::string& lower,
                        std::string_view text, int flags) const {
  if (at + text.size() > line.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = line[at + i];
    // Each byte may match in either case here. An exact match is tested last, so with
    // kSearchMatchCase this loop merely rules out most places early.
    if (c != upper[i] && c != lower[i]) return false;
  }
  if ((flags & kSearchWholeWord) != 0) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    // A whole word has no letter, digit or underscore on either side, so "cat" is not found in
    // "cat_1" but is in "(cat)".
    if (at > 0 && word(line[at - 1])) return false;
    if (at + text.size() < line.size() && word(line[at + text.size()])) return false;
  }
  return (flags & kSearchMatchCase) == 0 || line.compare(at, text.size(), text) == 0;
}

i32 EditModel::Search(std::string_view text, int flags, i32 from, i32 to) {
  foundStart_ = -1;
  bool backward = (flags & kSearchBackward) != 0;
  if ((flags & kSearchFromCaret) != 0) {
    // The caret takes the place of the end where the search starts: the upper bound going
    // backward, the lower going forward.
    if (backward) to = caret_;
    else from = caret_;
  }
  std::string wanted(text);
  // Recorded before the search, so even a failed one can be repeated. Only the first 79 bytes are
  // kept, and a repeat looks for just those.
  gLastSearchText = wanted.substr(0, kSearchRecordSize - 1);
  gLastSearchFlags = flags;
  int count = LineCount();
  if (count == 0 || wanted.empty()) return -1;
  std::string upper = Upper(wanted), lower = Lower(wanted);

  // Bounds outside the text widen to its start or end, so -1 as to means the whole rest of the
  // text.
  if (from < 0 || PositionLine(from) >= count) from = 0;
  from = PackPosition(PositionLine(from), std::min(PositionColumn(from), Length(PositionLine(from))));
  if (to < 0 || PositionLine(to) >= count) to = EndOfText();
  int fl = PositionLine(from), fb = PositionColumn(from), tl = PositionLine(to), tb = PositionColumn(to);
  int size = static_cast<int>(wanted.size());

  if (!backward) {
    for (int line = fl; line <= tl; ++line) {
      std::string s = LineText(line);
      for (int at = line == fl ? fb : 0; at + size <= static_cast<int>(s.size()); ++at) {
        // On the last line a match has to begin before tb, but its end may lie behind it.
        if (line == tl && at >= tb) break;
        if (MatchAt(s, static_cast<std::size_t>(at), upper, lower, wanted, flags)) {
          foundStart_ = PackPosition(line, at);
          foundEnd_ = PackPosition(line, at + size);
          // The match is selected with the caret at its end, so a search on from the caret starts
          // behind it.
          SetSelection(foundStart_, foundEnd_);
          return foundStart_;
        }
      }
    }
    return -1;
  }
  for (int line = tl; line >= fl; --line) {
    std::string s = LineText(line);
    int limit = line == tl ? std::min(tb, static_cast<int>(s.size())) : static_cast<int>(s.size());
    int best = -1;
    for (int at = line == fl ? fb : 0; at + size <= limit; ++at)
      if (MatchAt(s, static_cast<std::size_t>(at), upper, lower, wanted, flags)) best = at;
    if (best >= 0) {
      foundStart_ = PackPosition(line, best);
      foundEnd_ = PackPosition(line, best + size);
      // The ends are swapped to put the caret at the start of the match. The next backward search
      // then has to end before it and cannot find the same place again.
      SetSelection(foundEnd_, foundStart_);
      return foundStart_;
    }
  }
  return -1;
}

i32 EditModel::SearchLines(std::string_view text, int flags, int firstLine, int lastLine) {
  // A line number out of range does not fail but opens that side, so 0 and -1 search the whole
  // text.
  i32 from = firstLine > 0 && firstLine < LineCount() ? PackPosition(firstLine, 0) : 0;
  i32 to = lastLine >= 0 && lastLine < LineCount() ? PackPosition(lastLine, Length(lastLine)) : -1;
  return Search(text, flags, from, to);
}

i32 EditModel::SearchAgain() {
  // A copy, because Search writes to gLastSearchText while it runs.
  std::string text = gLastSearchText;
  return Search(text, gLastSearchFlags | kSearchFromCaret, 0, -1);
}

i32 EditModel::Find(std::string_view text, bool backward, bool wholeWord) {
  int flags = (gEnvironmentSettings.caseSensitiveSearch != 0 ? kSearchMatchCase : 0) | (backward ? kSearchBackward : 0) |
              (gEnvironmentSettings.searchFromCursor != 0 ? kSearchFromCaret : 0) | (wholeWord ? kSearchWholeWord : 0);
  i32 found = SearchLines(text, flags, 0, -1);
  if (found < 0) ShowNotFound(prompter(), text);
  return found;
}

int EditModel::Replace(const ReplaceRequest& request) {
  if (readOnly_) {
    Beep();
    return 0;
  }
  int flags = (gEnvironmentSettings.caseSensitiveSearch != 0 ? kSearchMatchCase : 0) | (request.backward ? kSearchBackward : 0) |
              (gEnvironmentSettings.searchFromCursor != 0 ? kSearchFromCaret : 0) | (request.wholeWord ? kSearchWholeWord : 0);
  i32 from = 0, to = -1;
  if (request.inSelection && HasSelection()) {
    // The ends are read now because the first match becomes the selection. The from-caret flag is
    // taken off, as it would put the caret in place of one of them.
    from = SelectionLow();
    to = SelectionHigh();
    flags &= ~kSearchFromCaret;
  }
  if (request.backward) to = caret_;
  std::string question = LoadResString(kMsgReplaceThis);
  std::string caption = LoadResString(kMsgStatusCaption);
  unsigned style = kBoxIconQuestion | (request.replaceAll ? kBoxYesNoCancel : kBoxOkCancel);

  i32 found = Search(request.find, flags, from, to);
  if (found < 0) {
    ShowNotFound(prompter(), request.find);
    return 0;
  }
  // The loop sets no further marker, so the replacements of one run are not split into steps here.
  SetUndoMarker(found);
  flags |= kSearchFromCaret;
  int count = 0;
  while (found >= 0) {
    const bool ask = gEnvironmentSettings.noPromptReplace == 0;
    // The match is brought into view before the question about it is asked.
    if (ask && onShowFound) onShowFound();
    int answer = ask ? prompter().MessageBox(question, caption, style) : kAnswerOk;
    // Cancel ends the run but keeps the replacements already made and counted. The answer No skips
    // this match and goes on to the next.
    if (answer == kAnswerCancel) break;
    if (answer == kAnswerOk || answer == kAnswerYes) {
      ReplaceSelection(request.replacement);
      ++count;
    }
    if (!request.replaceAll) break;
    // Going backward the next match must end by the start of this one; going forward the search
    // starts at the caret, behind the new text. Replacing "a" by "aa" therefore does not find its
    // own result again.
    found = request.backward ? Search(request.find, flags & ~kSearchFromCaret, from, found)
                             : Search(request.find, flags, caret_, to);
  }
  // No new position: moving the caret to where it is drops the selection.
  if (gEnvironmentSettings.noPromptReplace != 0) MoveCaret(caret_);
  return count;
}

bool EditModel::GoToLine(int line) {
  // Lines are counted from 1 here, but from 0 inside a position.
  if (line < 1 || line > LineCount()) {
    Beep();
    return false;
  }
  MoveCaret(PackPosition(line - 1, 0));
  return true;
}

// ---------------------------------------------------------------- saving

namespace {

// The failed save's message: the file unchanged, or, when its write in place
// stopped part way, where the whole new text is kept.
void ShowSaveFailed(EditPrompter& prompter, const std::string& name, const std::string& keptJournal) {
  std::string message =
      keptJournal.empty()
          ? FormatString(kResStringSize + static_cast<int>(name.size()), LoadResString(kMsgSaveFailed), name.c_str())
          : FormatString(kResStringSize + static_cast<int>(name.size() + keptJournal.size()),
                         LoadResString(kMsgSavePartlyWritten), name.c_str(), keptJournal.c_str());
  prompter.MessageBox(message, "", kBoxOk | kBoxIconWarning);
}

}  // namespace

bool EditModel::Save() {
  if (buffer_->IsUntitled()) {
    // The callback, when set, is asked before the prompter. No name means the user gave up, and
    // nothing is saved.
    std::optional<std::string> name = askSaveName ? askSaveName() : prompter().AskSaveName(std::string());
    return name ? SaveAs(*name) : false;
  }
  // Another program's text is not overwritten without a word.
  if (buffer_->ChangedOnDisk() && !prompter().OverwriteChangedFile(buffer_->GetName())) return false;
  const bool saved = buffer_->SaveBuffer(buffer_->GetName(), true);
  // Told whether or not the save worked, and ahead of any message about its failure.
  TellSpill();
  if (saved) return true;
  ShowSaveFailed(prompter(), buffer_->GetName(), buffer_->kept_journal());
  return false;
}

bool EditModel::SaveAs(const std::string& name) {
  cBufFile* other = files_ != nullptr ? files_->FindOpenBuffer(name) : nullptr;
  // Without a set, this model is the only one, so the loops below need no separate case.
  const std::vector<EditModel*> alone = {this};
  const std::vector<EditModel*>& models = files_ != nullptr ? files_->models() : alone;
  if (other != nullptr && other != buffer_.get()) {
    // Another window's buffer of that file gives way to this one; its unsaved
    // changes are not dropped without asking.
    if (other->IsModified()) {
      std::string question = FormatString(kResStringSize + static_cast<int>(name.size()),
                                          LoadResString(kMsgDiscardOtherBuffer), other->GetName().c_str());
      if (prompter().MessageBox(question, LoadResString(kMsgStatusCaption), kBoxYesNo | kBoxIconQuestion) != kAnswerYes)
        return false;
    }
  }
  // Asked only when saving over this buffer's own file. Both questions come before any buffer is
  // exchanged, so a No leaves each window as it was.
  if (buffer_->HoldsFile(name) && buffer_->ChangedOnDisk() && !prompter().OverwriteChangedFile(buffer_->GetName()))
    return false;
  bool shared = false;
  for (EditModel* m : models)
    if (m != this && m->buffer_ == buffer_) shared = true;
  // Windows sharing the buffer must not change files along with this one: if two show x.c and one
  // is saved as y.c, that one goes on with a copy and the other stays on x.c.
  if (shared) buffer_ = std::make_shared<cBufFile>(*buffer_);
  // After the copy this also holds when name is the shared buffer's own file: other is then the
  // old buffer, and the windows still on it move to the copy, so they keep sharing one text.
  if (other != nullptr && other != buffer_.get()) {
    for (EditModel* m : models) {
      if (m != this && m->buffer_.get() == other) {
        m->buffer_ = buffer_;
        // The text under that window is now a different one, so its caret is brought inside it and
        // its selection dropped.
        m->MoveCaret(m->Clamp(m->caret_));
      }
    }
  }
  bool ok = buffer_->SaveBuffer(name, true);
  if (!ok) ShowSaveFailed(prompter(), name, buffer_->kept_journal());
  // Reports no edit but asks for a full redraw, and also passes on a pending notice about the
  // temporary file.
  TextChanged(0, 0, 0, -1);
  return ok;
}

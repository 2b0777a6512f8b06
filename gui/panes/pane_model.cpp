/*
 * Keeps a text pane's caret, selection, scroll position and colour ranges, and turns input into
 * changes of them. Text positions count lines and bytes from 0; screen positions count lines and
 * columns from 1 with tabs expanded, and ToScreenPosition and FromScreenPosition convert between
 * them. Keys and mouse events end in SetCaretPosition, which clamps, scrolls the caret into view
 * and tells the host. ExtendSelection and ClearSelection read caret_, so they come after it.
 * Changes mark cells through InvalidateRange; LineSegments and SegmentGlyphs give the colour runs
 * and characters to paint.
 */
#include "gui/panes/pane_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "compcore/input/char_class.h"
#include "platform/ui_facade.h"

namespace {

// Shared by the models that have no window, so host_ is never null and calls need no test.
PaneHost gQuietHost;

// Rounds toward minus infinity where C++ division rounds toward zero: -1 / 8 is 0, but a pixel
// just left of the margin must fall into the column before, -1.
int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Cells from column c to the next tab stop (stops at 1, 1 + tab, ...).
int TabStep(int column, int tab) {
  // Column 1 is itself a stop: with tab 4, column 1 gives 4, column 3 gives 2 and column 5 gives 4
  // again. The remainder is negative for columns below 1 and is brought back into range.
  int m = (column - 1) % tab;
  if (m < 0) m += tab;
  return tab - m;
}

u32 Screen(int line, int column) { return static_cast<u32>(PackPosition(line, column)); }
int ScreenLine(u32 s) { return static_cast<int>(s >> 16); }
int ScreenColumn(u32 s) { return static_cast<int>(s & 0xFFFF); }

}  // namespace

PaneModel::PaneModel() : host_(&gQuietHost) {}

PaneModel::~PaneModel() = default;

void PaneModel::SetHost(PaneHost* host) { host_ = host != nullptr ? host : &gQuietHost; }

// Counts bytes, not columns: a tab is one and a double-byte character two. A line without text has
// length 0.
int PaneModel::GetLineLength(int line) {
  LineLease lease(*this, line);
  return lease.text() != nullptr ? static_cast<int>(std::strlen(lease.text())) : 0;
}

void PaneModel::CopySelection() { host_->Beep(); }
void PaneModel::CutSelection() { host_->Beep(); }
void PaneModel::PasteClipboard() { host_->Beep(); }
void PaneModel::Undo() { host_->Beep(); }
void PaneModel::Redo() { host_->Beep(); }

// Stays put on the terminator, so callers' loops must test for it themselves. A lead byte just
// before the terminator counts as a single byte; otherwise the step would jump over the end.
int PaneModel::CharNext(const char* text, int offset) {
  if (text[offset] == 0) return offset;
  if (IsLeadByte(text[offset]) && text[offset + 1] != 0) return offset + 2;
  return offset + 1;
}

bool PaneModel::IsWordByte(char c) { return (CharClass(c) & kClassIdentChar) != 0; }

// --- Grid ---

void PaneModel::SetCellSize(int width, int height) {
  cellW_ = std::max(width, 0);
  cellH_ = std::max(height, 0);
  marginL_ = cellW_ / 2;
  marginT_ = 0;
  UpdateBottomRight();
  SetCaretShape(insertCaret_, false);
  InvalidateAll();
}

void PaneModel::SetClientSize(int width, int height) {
  clientW_ = std::max(width, 0);
  clientH_ = std::max(height, 0);
  UpdateScrollRange();
  UpdateBottomRight();
}

void PaneModel::UpdateBottomRight() {
  // rightColumn_ and bottomLine_ are one past the last column and line that show, even in part.
  // With cells 8 wide, margin 4, client width 84 and left column 1, (84 - 1 - 4) / 8 = 9 gives 11:
  // column 10 covers pixels 76 to 83. They depend on the left column and top line, so scrolling
  // moves both pairs together.
  rightColumn_ = cellW_ > 0 ? FloorDiv(clientW_ - 1 - marginL_, cellW_) + leftColumn_ + 1 : 1;
  bottomLine_ = cellH_ > 0 ? FloorDiv(clientH_ - 1 - marginT_, cellH_) + topLine_ + 1 : 1;
}

void PaneModel::SetColours(Colour text, Colour background, Colour selText, Colour selBackground) {
  textColor_ = text;
  bkColor_ = background;
  selTextColor_ = selText;
  selBkColor_ = selBackground;
  InvalidateAll();
}

int PaneModel::ColumnPixel(int column) const { return marginL_ + cellW_ * (column - leftColumn_); }
int PaneModel::LinePixel(int line) const { return marginT_ + cellH_ * (line - topLine_); }
// The inverse of ColumnPixel: every pixel of a cell gives that cell's column. Before a cell size
// is set it answers the left column and avoids dividing by zero.
int PaneModel::PixelColumn(int x) const {
  return cellW_ > 0 ? FloorDiv(x - marginL_, cellW_) + leftColumn_ : leftColumn_;
}
int PaneModel::PixelLine(int y) const { return cellH_ > 0 ? FloorDiv(y - marginT_, cellH_) + topLine_ : topLine_; }

void PaneModel::CaretPixel(u32 screen, int* x, int* y) const {
  *x = ColumnPixel(ScreenColumn(screen));
  *y = LinePixel(ScreenLine(screen));
}

// --- Positions ---

u32 PaneModel::ToScreenPosition(i32 pos, int startByte, int startColumn) {
  // Walks the line from startByte, which the caller says stands at startColumn, adding up cells
  // until pos is reached. Full conversions pass 0 and 1; LineSegments passes its segment's start
  // to save the rescan. With tab 4 in "a\tb", byte 2 is reached over 'a' (column 2) and a tab of 3
  // cells, so 'b' is at column 5.
  int line = PositionLine(pos);
  int column = startColumn;
  LineLease lease(*this, line);
  const char* text = lease.text();
  if (text == nullptr) return Screen(line + 1, startColumn);
  int length = static_cast<int>(std::strlen(text));
  int i = std::clamp(startByte, 0, length);
  int n = PositionColumn(pos) - startByte;
  int step = TabStep(startColumn, tabSize_);
  while (text[i] != 0 && n > 0) {
    if (text[i] == '\t') {
      column += step;
      n -= 1;
      // A tab ends on a stop, so the next stop is a full tab away.
      step = tabSize_;
      i += 1;
    } else {
      int len = CharNext(text, i) - i;
      n -= len;
      // When pos points into the middle of a double-byte character n turns negative here, and the
      // column stays at the character's start.
      if (n >= 0) column += len;
      step -= len;
      while (step <= 0) step += tabSize_;
      i += len;
    }
  }
  return Screen(line + 1, column);
}

i32 PaneModel::FromScreenPosition(u32& screen, bool snap) {
  int line = ScreenLine(screen) - 1;
  if (ScreenLine(screen) >= 0x8000) line = static_cast<i16>(ScreenLine(screen)) - 1;
  int wanted = std::max(ScreenColumn(screen), 1);
  LineLease lease(*this, line);
  const char* text = lease.text();
  if (text == nullptr) return PackPosition(line, 0);
  int column = 1;
  int i = 0;
  while (text[i] != 0) {
    int next = text[i] == '\t' ? i + 1 : CharNext(text, i);
    int width = text[i] == '\t' ? TabStep(column, tabSize_) : next - i;
    // A column inside a tab or a wide character belongs to that character's first byte, and snap
    // moves the caller's column back to where the character starts. A column past the text falls
    // out of the loop and gives the line's end, with screen left as it was.
    if (wanted < column + width) {
      if (snap) screen = Screen(ScreenLine(screen), column);
      return PackPosition(line, i);
    }
    column += width;
    i = next;
  }
  return PackPosition(line, i);
}

// Has to walk from the start of the line, because a trail byte cannot be told from an ordinary one
// by itself. The end of the line is a boundary; a byte beyond it is not.
bool PaneModel::IsCharBoundary(i32 pos) {
  if (pos < 0) return false;
  int byte = PositionColumn(pos);
  LineLease lease(*this, PositionLine(pos));
  const char* text = lease.text();
  // Position 0 stays valid without text, so an empty pane can still hold a caret.
  if (text == nullptr) return pos == 0;
  int i = 0;
  while (text[i] != 0 && i < byte) i = CharNext(text, i);
  return i == byte;
}

i32 PaneModel::PrevPosition(i32 pos) {
  int line = PositionLine(pos);
  int byte = PositionColumn(pos);
  i32 result = pos;
  // At the start of a line the step goes to the end of the line above; on the first line pos comes
  // back unchanged.
  if (byte == 0) {
    if (line <= 0) return pos;
    result = PackPosition(line - 1, GetLineLength(line - 1));
  } else {
    LineLease lease(*this, line);
    const char* text = lease.text();
    if (text == nullptr) return pos;
    // Characters can't be read backwards, so the line is walked forward, remembering the last
    // start before byte.
    int i = 0;
    int previous = 0;
    while (text[i] != 0 && i < byte) {
      previous = i;
      i = CharNext(text, i);
    }
    result = PackPosition(line, previous);
  }
  return IsCharBoundary(result) ? result : pos;
}

i32 PaneModel::NextPosition(i32 pos) {
  int line = PositionLine(pos);
  int byte = PositionColumn(pos);
  i32 result = pos;
  {
    LineLease lease(*this, line);
    const char* text = lease.text();
    if (text == nullptr) return pos;
    int length = static_cast<int>(std::strlen(text));
    if (byte < length) result = PackPosition(line, CharNext(text, byte));
  }
  // Nothing left on this line: go to the start of the next one, or stay when this is the last.
  if (result == pos) {
    if (line + 1 < GetLineCount()) result = PackPosition(line + 1, 0);
    else return pos;
  }
  return IsCharBoundary(result) ? result : pos;
}

i32 PaneModel::WordRight(i32 pos) {
  int line = PositionLine(pos);
  int byte = PositionColumn(pos);
  LineLease lease(*this, line);
  const char* text = lease.text();
  if (text == nullptr) return pos;
  int length = static_cast<int>(std::strlen(text));
  // The line's end is the one place from which the step crosses to another line.
  if (byte >= length) return line + 1 < GetLineCount() ? PackPosition(line + 1, 0) : PackPosition(line, length);
  // Passes the rest of the current word, then the gap after it: in "foo  bar" byte 0 leads to 5,
  // and 5 leads to the line's end at 8.
  int i = byte;
  while (text[i] != 0 && IsWordByte(text[i])) i = CharNext(text, i);
  while (text[i] != 0 && !IsWordByte(text[i])) i = CharNext(text, i);
  return PackPosition(line, i);
}

i32 PaneModel::WordLeft(i32 pos) {
  if (PositionColumn(pos) == 0) return PrevPosition(pos);
  int line = PositionLine(pos);
  i32 stop = PackPosition(line, 0);
  // Repeats WordRight from the start of the line and keeps the last stop before pos, so both
  // directions agree on where words start. In "foo bar baz" from byte 8 the stops are 0 and 4, and
  // 4 is the answer.
  for (;;) {
    i32 next = WordRight(stop);
    // WordRight returns its argument when the line has no text; without the first test the loop
    // would not end then.
    if (next <= stop || PositionLine(next) != line || next >= pos) break;
    stop = next;
  }
  return stop;
}

bool PaneModel::GetWordRange(i32 pos, i32* start, i32* end) {
  // Steps one character ahead before searching back, so a position on a word's first byte finds
  // that word. In "foo bar" byte 4 steps to 5 and WordLeft gives 4; searching from 4 itself would
  // give "foo". At a line's end the next position is on another line, so pos itself is used.
  i32 next = NextPosition(pos);
  i32 from = WordLeft(PositionLine(next) == PositionLine(pos) ? next : pos);
  int n = 0;
  {
    LineLease lease(*this, PositionLine(from));
    const char* text = lease.text();
    if (text != nullptr) {
      int i = PositionColumn(from);
      int length = static_cast<int>(std::strlen(text));
      if (i <= length) {
        int j = i;
        while (text[j] != 0 && IsWordByte(text[j])) j = CharNext(text, j);
        n = j - i;
      }
    }
  }
  // The word may end up to one byte before pos, so a position just past a word still picks it; one
  // further into a gap finds nothing.
  if (n > 0 && PositionLine(from) == PositionLine(pos) && PositionColumn(from) + n >= PositionColumn(pos) - 1) {
    if (start != nullptr) *start = from;
    if (end != nullptr) *end = from + n;
    return true;
  }
  return false;
}

std::string PaneModel::GetWordAt(i32 pos) {
  i32 start = 0;
  i32 end = 0;
  if (!GetWordRange(pos, &start, &end)) return {};
  LineLease lease(*this, PositionLine(start));
  if (lease.text() == nullptr) return {};
  return std::string(lease.text() + PositionColumn(start), static_cast<size_t>(end - start));
}

i32 PaneModel::EndOfText() {
  int count = GetLineCount();
  if (count <= 0) return 0;
  return PackPosition(count - 1, GetLineLength(count - 1));
}

// --- Caret and selection ---

bool PaneModel::SetCaretPosition(i32 pos) {
  if (pos < 0) pos = PositionColumn(pos);
  int count = GetLineCount();
  int line = PositionLine(pos);
  if (line >= count) {
    line = std::max(count - 1, 0);
    pos = PackPosition(line, GetLineLength(line));
  } else {
    int length = GetLineLength(line);
    if (PositionColumn(pos) > length) pos = PackPosition(line, length);
  }
  // One step back is enough to leave the middle of a double-byte character. If that fails too, the
  // caret stays where it was and the call returns false.
  if (!IsCharBoundary(pos)) {
    pos -= 1;
    if (pos < 0 || !IsCharBoundary(pos)) return false;
  }
  caret_ = pos;
  u32 s = ToScreenPosition(pos, 0, 1);
  // Without a visible area there is nothing to keep the caret in.
  if (auto_scroll && clientH_ > 0 && clientW_ > 0) {
    int sl = ScreenLine(s);
    int sc = ScreenColumn(s);
    if (sl < topLine_) {
      VScroll(kScrollThumbPosition, sl);
    } else if (sl > bottomLine_ - 3) {
      VScroll(kScrollThumbPosition, sl + topLine_ - bottomLine_ + 3);
    }
    if (leftColumn_ > 1 && sc < leftColumn_ + 3) {
      HScroll(kScrollThumbPosition, sc - 1);
    } else if (sc > rightColumn_ - 2) {
      HScroll(kScrollThumbPosition, sc + leftColumn_ - rightColumn_ + 2);
    }
  }
  int x = 0;
  int y = 0;
  // Worked out after the scrolling above, which changes what ColumnPixel and LinePixel return.
  CaretPixel(s, &x, &y);
  if (host_->HasFocus()) {
    host_->CaretReport(true, s);
    host_->ShowCaret(false);
    host_->PlaceCaret(x, y);
    host_->ShowCaret(true);
  }
  host_->MoveInputMethod(x, y);
  CaretMoved();
  return true;
}

// Without the focus this just stores the flags; FocusIn creates the caret when the focus arrives.
void PaneModel::SetCaretShape(bool insert, bool grey) {
  insertCaret_ = insert;
  greyCaret_ = grey;
  if (host_->HasFocus()) {
    host_->CreateCaret();
    PlaceCaretPixel();
    host_->ShowCaret(true);
  }
}

void PaneModel::PlaceCaretPixel() {
  int x = 0;
  int y = 0;
  CaretPixel(ToScreenPosition(caret_, 0, 1), &x, &y);
  host_->PlaceCaret(x, y);
}

void PaneModel::ClearSelection() {
  // Repaint first: the range is read from the very members the next line collapses onto the caret.
  if (HasSelection() && host_->HasWindow()) InvalidateRange(SelectionStart(), SelectionStop());
  selAnchor_ = selEnd_ = caret_;
}

bool PaneModel::SetSelection(i32 from, i32 to) {
  if (!selection_enabled || !IsCharBoundary(from) || !IsCharBoundary(to)) return false;
  if (HasSelection()) ClearSelection();
  // The anchor is set before the caret moves, so ExtendSelection sees the whole stretch from one
  // to the other and marks it for repainting.
  selAnchor_ = selEnd_ = from;
  SetCaretPosition(to);
  ExtendSelection();
  return true;
}

// The anchor stays and just the strip between the old end and the caret is repainted. Going from
// end 20 to caret 25 marks 20 to 25, not the whole selection.
void PaneModel::ExtendSelection() {
  if (selEnd_ == caret_) return;
  InvalidateRange(std::min(selEnd_, caret_), std::max(selEnd_, caret_));
  selEnd_ = caret_;
}

void PaneModel::SaveSelectionForPrint() {
  saved_sel_anchor = selAnchor_;
  saved_sel_end = selEnd_;
}

void PaneModel::RestoreSavedSelection() {
  // A negative saved value means there is nothing to restore, and the present selection is kept.
  if (saved_sel_anchor < 0 || saved_sel_end < 0) return;
  selAnchor_ = saved_sel_anchor;
  selEnd_ = saved_sel_end;
  if (HasSelection()) InvalidateRange(SelectionStart(), SelectionStop());
}

std::string PaneModel::SelectionText() {
  std::string out;
  if (!HasSelection()) return out;
  i32 a = SelectionStart();
  i32 b = SelectionStop();
  // Each line but the last is followed by CR LF, so a selection ending at byte 0 of a line ends
  // with a line break. Offsets are cut to the line's present length, and a line without text
  // counts as empty.
  for (int line = PositionLine(a); line <= PositionLine(b); ++line) {
    LineLease lease(*this, line);
    const char* text = lease.text() != nullptr ? lease.text() : "";
    int length = static_cast<int>(std::strlen(text));
    int first = line == PositionLine(a) ? std::min(PositionColumn(a), length) : 0;
    int last = line == PositionLine(b) ? std::min(PositionColumn(b), length) : length;
    if (last > first) out.append(text + first, static_cast<size_t>(last - first));
    if (line != PositionLine(b)) out += "\r\n";
  }
  return out;
}

// --- Scrolling ---

void PaneModel::VScroll(int code, int position) {
  int f = topLine_;
  // v is the number of lines showing, a partly shown one included. A page moves by v - 2 and so
  // keeps two lines of overlap: with v 20 the top goes from 1 to 19.
  int v = bottomLine_ - f;
  int n = f;
  switch (code) {
    case kScrollLineUp: n = f - 1; break;
    case kScrollLineDown: n = f + 1; break;
    case kScrollPageUp: n = f - (v - 2); break;
    case kScrollPageDown: n = f + v - 2; break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: n = position; break;
    case kScrollTop: n = 1; break;
    case kScrollBottom: n = GetLineCount(); break;
    default: break;
  }
  // The top line may go as far as the last line but not beyond, nor below 1. The bottom then moves
  // by the same delta, so the height stays the same.
  n = std::max(std::min(n, GetLineCount()), 1);
  int delta = n - f;
  topLine_ += delta;
  bottomLine_ += delta;
  host_->SetVerticalPosition(n);
  bool focused = host_->HasFocus();
  if (focused) host_->ShowCaret(false);
  // Shifting pixels pays off while old and new views overlap; after a jump of more than v lines,
  // or while the thumb is dragged, the pane is repainted whole.
  if (code == kScrollThumbTrack || std::abs(delta) > v) {
    InvalidateAll();
  } else if (delta != 0) {
    host_->ScrollContents(0, -delta * cellH_);
  }
  if (focused) {
    u32 s = ToScreenPosition(caret_, 0, 1);
    // The caret is parked outside the window unless its line is in view and the thumb is at rest.
    int x = -100;
    int y = -100;
    if (code != kScrollThumbTrack && ScreenLine(s) >= topLine_ && ScreenLine(s) < bottomLine_) CaretPixel(s, &x, &y);
    host_->PlaceCaret(x, y);
    host_->ShowCaret(true);
    host_->MoveInputMethod(x, y);
  }
}

void PaneModel::HScroll(int code, int position) {
  int c = leftColumn_;
  int n = c;
  switch (code) {
    case kScrollLineUp: n = c - 1; break;
    case kScrollLineDown: n = c + 1; break;
    // Sideways a page is one tab width, and the scroll limit is the fixed kPaneMaxColumn, not the
    // longest line.
    case kScrollPageUp: n = c - tabSize_; break;
    case kScrollPageDown: n = c + tabSize_; break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: n = position; break;
    case kScrollTop: n = 1; break;
    default: break;
  }
  n = std::min(n, kPaneMaxColumn);
  if (n < 0) n = 0;
  int delta = n - c;
  leftColumn_ += delta;
  rightColumn_ += delta;
  host_->SetHorizontalPosition(n);
  bool focused = host_->HasFocus();
  if (focused) host_->ShowCaret(false);
  if (code == kScrollThumbTrack) {
    InvalidateAll();
  } else if (delta != 0) {
    host_->ScrollContents(-delta * cellW_, 0);
  }
  if (focused) {
    int x = 0;
    int y = 0;
    CaretPixel(ToScreenPosition(caret_, 0, 1), &x, &y);
    host_->PlaceCaret(x, y);
    host_->ShowCaret(true);
    host_->MoveInputMethod(x, y);
  }
}

void PaneModel::UpdateScrollRange() {
  // At least 2, so the range 1 to maximum is never a single point. The host hears of it again when
  // the value changes, which spares a call for each appended line.
  int maximum = std::max(GetLineCount(), 2);
  if (maximum == vMax_) return;
  vMax_ = maximum;
  host_->SetVerticalRange(1, maximum);
}

// Goes through the screen column, so the caret keeps its place across lines with different tabs.
// The column is taken afresh from caret_ each time: crossing a shorter line pulls the caret in,
// and it does not spring back out.
void PaneModel::CaretUp() {
  u32 s = ToScreenPosition(caret_, 0, 1);
  u32 up = Screen(ScreenLine(s) - 1, ScreenColumn(s));
  SetCaretPosition(FromScreenPosition(up, false));
}

// Below the last line the conversion finds no text, and SetCaretPosition turns the result into the
// end of the text.
void PaneModel::CaretDown() {
  u32 s = ToScreenPosition(caret_, 0, 1);
  u32 down = Screen(ScreenLine(s) + 1, ScreenColumn(s));
  SetCaretPosition(FromScreenPosition(down, false));
}

void PaneModel::PageUp() {
  // The same distance as VScroll's page, so the caret keeps its height in the window. The byte
  // offset is kept, not the screen column, so lines with different tabs can shift the caret
  // sideways.
  int step = bottomLine_ - topLine_ - 2;
  VScroll(kScrollThumbTrack, topLine_ - step);
  SetCaretPosition(PackPosition(PositionLine(caret_) - step, PositionColumn(caret_)));
}

void PaneModel::PageDown() {
  int step = bottomLine_ - topLine_ - 2;
  VScroll(kScrollThumbTrack, topLine_ + step);
  SetCaretPosition(PackPosition(PositionLine(caret_) + step, PositionColumn(caret_)));
}

// --- Input ---

bool PaneModel::HandleKey(PaneKey key, bool ctrl, bool shift) {
  // Kept because the caret moves before the selection is looked at: Shift starts a new selection
  // from here.
  i32 before = caret_;
  if (ctrl) {
    switch (key) {
      case PaneKey::kEnd: SetCaretPosition(EndOfText()); break;
      case PaneKey::kHome: SetCaretPosition(0); break;
      case PaneKey::kLeft: SetCaretPosition(WordLeft(caret_)); break;
      case PaneKey::kRight: SetCaretPosition(WordRight(caret_)); break;
      case PaneKey::kUp: {
        // Ctrl+Up and Ctrl+Down scroll the view and leave the caret alone until it would pass the
        // edge; then it is put on the nearest line that SetCaretPosition accepts without scrolling
        // back.
        VScroll(kScrollLineUp, 0);
        u32 s = ToScreenPosition(caret_, 0, 1);
        if (ScreenLine(s) > bottomLine_ - 3) {
          u32 to = Screen(bottomLine_ - 3, ScreenColumn(s));
          SetCaretPosition(FromScreenPosition(to, false));
        }
        break;
      }
      case PaneKey::kDown: {
        VScroll(kScrollLineDown, 0);
        u32 s = ToScreenPosition(caret_, 0, 1);
        if (ScreenLine(s) < topLine_) {
          u32 to = Screen(topLine_, ScreenColumn(s));
          SetCaretPosition(FromScreenPosition(to, false));
        }
        break;
      }
      // Ctrl with a page key is not handled here; the early return leaves the selection as it is.
      default: return false;
    }
  } else {
    switch (key) {
      case PaneKey::kPageUp: PageUp(); break;
      case PaneKey::kPageDown: PageDown(); break;
      case PaneKey::kEnd: SetCaretPosition(PackPosition(PositionLine(caret_), GetLineLength(PositionLine(caret_)))); break;
      case PaneKey::kHome: SetCaretPosition(PackPosition(PositionLine(caret_), 0)); break;
      case PaneKey::kLeft: SetCaretPosition(PrevPosition(caret_)); break;
      case PaneKey::kRight: SetCaretPosition(NextPosition(caret_)); break;
      case PaneKey::kUp: CaretUp(); break;
      case PaneKey::kDown: CaretDown(); break;
    }
  }
  if (selection_enabled) {
    if (shift) {
      if (!HasSelection()) selAnchor_ = selEnd_ = before;
      ExtendSelection();
    } else if (HasSelection()) {
      ClearSelection();
    }
  }
  return true;
}

i32 PaneModel::ClickPosition(int x, int y) {
  // Half a cell is added so that a click goes to the nearer gap between characters. With cells 8
  // wide, margin 4 and left column 1, x 7 gives column 1 and x 11, in the right half of the same
  // cell, gives column 2.
  int column = cellW_ > 0 ? FloorDiv(x + cellW_ / 2 - marginL_, cellW_) + leftColumn_ : leftColumn_;
  int line = PixelLine(y);
  u32 s = Screen(std::max(line, 1), std::max(column, 1));
  return FromScreenPosition(s, false);
}

void PaneModel::MoveCaretAndExtend(i32 pos) {
  SetCaretPosition(pos);
  ExtendSelection();
}

void PaneModel::MouseDown(int x, int y, bool shift) {
  // A second press during a drag is ignored until MouseUp releases the capture.
  if (mouseCaptured_) return;
  host_->TakeFocus();
  i32 before = caret_;
  host_->CaptureMouse(true);
  host_->ShowCaret(false);
  SetCaretPosition(ClickPosition(x, y));
  if (shift) {
    // Shift+click selects from where the caret stood, or extends the selection already there.
    if (!HasSelection()) selAnchor_ = selEnd_ = before;
    ExtendSelection();
  } else {
    ClearSelection();
  }
  StartMouseSelection();
  mouseCaptured_ = true;
}

void PaneModel::MouseMove(int x, int y) {
  if (!dragging_) return;
  int column = cellW_ > 0 ? FloorDiv(x + cellW_ / 2 - marginL_, cellW_) + leftColumn_ : leftColumn_;
  int line = PixelLine(y);
  // Outside the view a move does nothing; AutoScrollTick takes over there, so scrolling speed does
  // not depend on how often the mouse reports.
  if (line < topLine_ || line >= bottomLine_ || column < leftColumn_ || column >= rightColumn_) return;
  u32 s = Screen(line, column);
  MoveCaretAndExtend(FromScreenPosition(s, false));
}

void PaneModel::AutoScrollTick(int x, int y) {
  if (!dragging_) return;
  int column = cellW_ > 0 ? FloorDiv(x + cellW_ / 2 - marginL_, cellW_) + leftColumn_ : leftColumn_;
  int line = PixelLine(y);
  // Bounds the speed of a drag beyond the window: SetCaretPosition scrolls the clamped line into
  // view, so a tick moves at most three lines up or, from bottomLine_ + 1, four lines down.
  line = std::clamp(line, topLine_ - 3, bottomLine_ + 1);
  column = std::clamp(column, leftColumn_, std::max(rightColumn_ - 1, leftColumn_));
  u32 s = Screen(line, column);
  MoveCaretAndExtend(FromScreenPosition(s, false));
}

// Also ends the capture taken by DoubleClick, for which no timer was started.
void PaneModel::MouseUp() {
  if (!mouseCaptured_) return;
  StopAutoScroll();
  host_->ShowCaret(true);
  host_->CaptureMouse(false);
  mouseCaptured_ = false;
}

void PaneModel::DoubleClick(int x, int y) {
  if (mouseCaptured_) return;
  host_->CaptureMouse(true);
  host_->ShowCaret(false);
  i32 pos = ClickPosition(x, y);
  i32 start = 0;
  i32 end = 0;
  if (GetWordRange(pos, &start, &end)) {
    SetSelection(start, end);
  } else {
    SetCaretPosition(pos);
  }
  // dragging_ stays false here, so moving the mouse before the button is released does not stretch
  // the chosen word.
  mouseCaptured_ = true;
}

void PaneModel::StartMouseSelection() {
  // With selection disabled dragging_ stays false, and MouseMove and AutoScrollTick do nothing.
  if (!selection_enabled) return;
  dragging_ = true;
  if (!HasSelection()) selAnchor_ = selEnd_ = caret_;
  ExtendSelection();
  host_->StartAutoScrollTimer();
}

void PaneModel::StopAutoScroll() {
  host_->StopAutoScrollTimer();
  dragging_ = false;
}

void PaneModel::FocusIn() {
  host_->CreateCaret();
  u32 s = ToScreenPosition(caret_, 0, 1);
  int x = 0;
  int y = 0;
  CaretPixel(s, &x, &y);
  host_->PlaceCaret(x, y);
  host_->ShowCaret(true);
  host_->CaretReport(true, s);
  // The caret is already placed and reported; while a progress box shows, just the input method is
  // left where it is.
  if (Ui().ProgressBoxShown()) return;
  host_->MoveInputMethod(x, y);
}

void PaneModel::FocusOut() {
  host_->MoveInputMethod(-1, -1);
  host_->DestroyCaret();
  // Clearing uses caret_, so the selection collapses onto the caret and its old range is repainted
  // without highlight.
  if (!keep_selection) ClearSelection();
  host_->CaretReport(false, 0);
}

// --- Colour ranges ---

void PaneModel::AddColorRange(i32 from, i32 to, Colour background, Colour foreground, bool redraw) {
  // A range must have from < to; anything else would break the tree's order.
  if (from < 0 || to < 0 || from >= to) return;
  // The tree is made with the first range; a null ranges_ means a pane without colours and lets
  // painting skip the lookup.
  if (ranges_ == nullptr) ranges_ = std::make_unique<RangeTree>();
  ranges_->Insert(static_cast<u32>(from), static_cast<u32>(to), std::make_unique<ColorPair>(background, foreground));
  if (redraw) InvalidateRange(from, to);
}

void PaneModel::PaintColorRange(i32 from, i32 to, Colour background, Colour foreground, bool redraw) {
  if (from < 0 || to < 0 || from >= to) return;
  if (ranges_ == nullptr) ranges_ = std::make_unique<RangeTree>();
  ranges_->Paint(static_cast<u32>(from), static_cast<u32>(to), std::make_unique<ColorPair>(background, foreground));
  if (redraw) InvalidateRange(from, to);
}

void PaneModel::RemoveColorRange(i32 pos, bool redraw) {
  if (pos < 0 || ranges_ == nullptr) return;
  u32 end = ranges_->Remove(static_cast<u32>(pos));
  // Remove returns the end of the range it took out, and 0 leaves nothing to repaint. An end too
  // large for a signed position means "to the end of the text", which InvalidateRange takes as
  // kNoPosition.
  if (redraw && end != 0) InvalidateRange(pos, end > 0x7FFFFFFFu ? kNoPosition : static_cast<i32>(end));
}

void PaneModel::ClearColorRanges(bool redraw) {
  if (ranges_ == nullptr) return;
  if (redraw) {
    // The coloured intervals are gathered first and repainted after the walk, so no host call runs
    // while the tree is being traversed.
    std::vector<std::pair<u32, u32>> coloured;
    ranges_->ForEachInterval([&](u32 lower, u32 upper, const RangeData* data) {
      if (data != nullptr) coloured.emplace_back(lower, upper);
    });
    for (auto [lower, upper] : coloured)
      InvalidateRange(static_cast<i32>(lower), upper > 0x7FFFFFFFu ? kNoPosition : static_cast<i32>(upper));
  }
  ranges_.reset();
}

void PaneModel::ShiftColorRanges(int lines) {
  // The line number sits in the upper 16 bits of a position, so 0x10000 is one line and the
  // columns are unaffected.
  if (ranges_ != nullptr) ranges_->Shift(lines * 0x10000);
}

// --- Painting ---

void PaneModel::InvalidateAll() { host_->Invalidate({0, 0, clientW_, clientH_}); }

void PaneModel::InvalidateCells(int line, int firstColumn, int endColumn) {
  int x1 = ColumnPixel(firstColumn);
  int x2 = ColumnPixel(endColumn);
  if (x2 <= x1) return;
  host_->Invalidate({x1, LinePixel(line), x2 - x1, cellH_});
}

void PaneModel::InvalidateRange(i32 from, i32 to) {
  u32 s = ToScreenPosition(from, 0, 1);
  u32 e = to < 0 ? bottom_right() : ToScreenPosition(to, 0, 1);
  u32 tl = top_left();
  u32 br = bottom_right();
  // Compared as signed numbers, because the line half of a screen position may be negative.
  if (static_cast<i32>(e) <= static_cast<i32>(tl) || static_cast<i32>(s) >= static_cast<i32>(br)) return;
  if (static_cast<i32>(s) < static_cast<i32>(tl)) s = tl;
  // Moving the end down one line makes its line number exclusive, as the view's bottom line is, so
  // the two can be compared directly.
  e = std::min<i32>(static_cast<i32>(e) + 0x10000, static_cast<i32>(br));
  int sl = ScreenLine(s);
  // A range from column 1 starts at column 0 instead, so the left margin is repainted with it.
  int sc = ScreenColumn(s) == 1 ? 0 : ScreenColumn(s);
  int el = ScreenLine(e);
  int ec = ScreenColumn(e);
  if (el == sl + 1) {
    if (sc < ec) InvalidateCells(sl, sc, ec);
    return;
  }
  InvalidateCells(sl, sc, rightColumn_);
  for (int line = sl + 1; line < el - 1; ++line) InvalidateCells(line, 0, rightColumn_);
  if (el - 1 > sl) InvalidateCells(el - 1, 0, ec);
}

std::vector<PaneSegment> PaneModel::LineSegments(int line, int c1, int c2) {
  std::vector<PaneSegment> out;
  // Snapping matters when c1 falls inside a tab or a wide character: the first segment then starts
  // at that character's own column, which may be less than c1.
  u32 sp = Screen(line, c1);
  i32 segStart = FromScreenPosition(sp, true);
  int segColumn = ScreenColumn(sp);
  u32 ep = Screen(line, c2);
  i32 lineEnd = FromScreenPosition(ep, false);
  bool selected = HasSelection();
  i32 selStart = SelectionStart();
  i32 selStop = SelectionStop();
  while (segColumn < c2) {
    // Without a colour tree the run has no end and the pane's own colours apply.
    u32 leafEnd = kRangeAxisEnd;
    const RangeData* data = nullptr;
    if (ranges_ != nullptr) ranges_->Lookup(static_cast<u32>(segStart), &leafEnd, &data);
    Colour text = textColor_;
    Colour background = bkColor_;
    if (const auto* pair = dynamic_cast<const ColorPair*>(data)) {
      text = pair->foreground;
      background = pair->background;
      if (monochrome_) {
        auto sum = [](Colour c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
        // In monochrome, text at least as bright as its ground is shown in the pane's colours
        // reversed. Red on blue, 0x0000FF on 0xFF0000, sums to 255 on both sides and so is
        // reversed.
        if (sum(text) >= sum(background)) {
          text = bkColor_;
          background = textColor_;
        }
      }
    }
    bool endless = leafEnd > 0x7FFFFFFFu;
    i32 end = endless ? 0 : static_cast<i32>(leafEnd);
    // The selection overrides the colour ranges. A segment inside it runs to its end; one before
    // it is cut at its start, and the next pass picks up there. With bytes 2 to 4 of "abcdef"
    // selected, columns 1 to 11 give 1-3 plain, 3-5 selected and 5-11 plain.
    if (selected && selStop > segStart && lineEnd >= selStart) {
      if (segStart >= selStart) {
        text = selTextColor_;
        background = selBkColor_;
        end = selStop;
        endless = false;
      } else if (endless || selStart < end) {
        end = selStart;
        endless = false;
      }
    }
    int screenEnd = c2;
    // A run that outlasts the text keeps screenEnd at c2, so its background fills the rest of the
    // row.
    if (endless || end > lineEnd) {
      end = lineEnd;
    } else {
      screenEnd = ScreenColumn(ToScreenPosition(end, PositionColumn(segStart), segColumn));
      // A segment that makes no headway is stretched to the end of the row; without this the loop
      // would not finish.
      if (screenEnd < segColumn || (screenEnd == segColumn && end <= segStart)) {
        screenEnd = c2;
        end = lineEnd;
      }
    }
    out.push_back({segColumn, screenEnd, PositionColumn(segStart), PositionColumn(end), text, background});
    segStart = end;
    segColumn = screenEnd;
  }
  return out;
}

std::vector<PaneGlyph> PaneModel::SegmentGlyphs(int line, const PaneSegment& segment) {
  std::vector<PaneGlyph> out;
  // Screen lines count from 1, text lines from 0.
  LineLease lease(*this, line - 1);
  const char* text = lease.text();
  if (text == nullptr) return out;
  int length = static_cast<int>(std::strlen(text));
  int column = segment.firstColumn;
  // The segment's byte offsets are cut to the text's present length before they index it.
  int i = std::min(segment.firstByte, length);
  int end = std::min(segment.endByte, length);
  while (i < end && column < segment.endColumn) {
    if (text[i] == '\t') {
      // A tab yields no glyph, it just moves the column on to the next stop.
      column += TabStep(column, tabSize_);
      i += 1;
      continue;
    }
    int next = CharNext(text, i);
    out.push_back({column, i, next - i});
    // A double-byte character takes two columns, so its byte length is also its width in cells, as
    // in ToScreenPosition.
    column += next - i;
    i = next;
  }
  return out;
}

/*
 * Turns output bytes into text, colours and cursor moves on a grid of cells, and queues keys for
 * the program. EmulateChar is a state machine whose state outlives the call, so an escape sequence
 * may be split between writes; plain bytes go on to PutChar, finished ESC [ sequences to
 * ExecuteAnsi. MoveCursor also stores text: while the cursor covers a cell, the cell's real
 * content waits in underCursor_ and is written back when the cursor moves.
 */
#include "gui/datamodels/terminal_pane.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>

#include "gui/panes/text_position.h"

namespace {
constexpr u8 kEsc = 0x1B;
constexpr size_t kMaxParams = 29;
constexpr int kTabStop = 8;
// The end of a colour range that runs to the end of the pane.
constexpr i32 kToPaneEnd = 0x7FFFFFFF;
// The ring keeps one byte more per line than the pane shows: its lines hold
// their width less one.
int RingWidth(long columns) { return ClampRingColumns(columns) + 1; }
}  // namespace

TerminalPane::TerminalPane(TerminalOptions options)
    : CircularPaneModel(ClampRingRows(options.maxRows), RingWidth(options.maxCols), ClampRingRows(options.maxRows)),
      options_(std::move(options)),
      columns_(ClampRingColumns(options_.maxCols)) {
  // The colours have no initial value and MoveCursor may paint with them, so they are set first.
  ResetColours();
  MoveCursor(0, 0);
}

void TerminalPane::ResetColours() {
  foreground_ = options_.dosColours ? kTerminalPalette[7] : options_.foreground;
  background_ = options_.dosColours ? kTerminalPalette[0] : options_.background;
}

std::string TerminalPane::Cells(int line) {
  const char* text = GetLineText(line);
  std::string cells = text != nullptr ? text : "";
  cells.resize(static_cast<size_t>(columns_), ' ');
  return cells;
}

char TerminalPane::CellAt(int line, int column) { return Cells(line)[static_cast<size_t>(column)]; }

// Positions outside the grid are ignored. The whole line is read, changed and set again.
void TerminalPane::SetCell(int line, int column, char c) {
  if (line < 0 || line >= used() || column < 0 || column >= columns_) return;
  std::string cells = Cells(line);
  cells[static_cast<size_t>(column)] = c;
  SetLine(line, cells.c_str());
}

void TerminalPane::PaintCells(i32 from, i32 to) { PaintColorRange(from, to, background_, foreground_, true); }

int TerminalPane::MoveCursor(int line, int column) {
  wrapPending_ = false;
  // The covered character goes back before AppendLine can scroll, while line_ still names its
  // line. PutChar relies on this write: it puts a new character into underCursor_ and then moves.
  SetCell(line_, column_, underCursor_);
  line = std::max(line, 0);
  column = std::max(column, 0);
  // With 80 columns, a move to (5, 80) lands on (6, 0) when wrapping and on (5, 79) when not.
  if (column >= columns_) {
    if (wrap_) {
      ++line;
      column = 0;
    } else {
      column = columns_ - 1;
    }
  }
  int scrolled = 0;
  if (line >= used()) {
    AppendLine("");
    scrolled = 1;
    line = used() - 1;
    PaintColorRange(PackPosition(line, 0), kToPaneEnd, background_, foreground_, true);
  }
  line_ = line;
  column_ = column;
  underCursor_ = CellAt(line, column);
  if (options_.cursorChar != 0) SetCell(line, column, static_cast<char>(options_.cursorChar));
  return scrolled;
}

void TerminalPane::Clear() {
  CircularPaneModel::Clear();
  PaintColorRange(0, kToPaneEnd, background_, foreground_, true);
  // The old cursor cell is blank now: nothing is to be written back there.
  underCursor_ = ' ';
  MoveCursor(0, 0);
}

void TerminalPane::ClearScreen() { Clear(); }

void TerminalPane::UpdateScrollRange() {
  host().SetVerticalRange(1, std::max(line_, 2));
  // A pane not shown yet has no visible lines to keep the cursor in.
  if (bottom_line() > top_line() && line_ + 1 == bottom_line()) VScroll(kScrollLineDown, 0);
}

// Scroll positions count from 1, hence line_ + 1. A page move keeps two lines in view: with top 41
// and bottom 61, Page Up asks for 41 - 18 = 23 and Page Down for 59.
void TerminalPane::ScrollKey(TerminalScroll key) {
  const int visible = bottom_line() - top_line();
  switch (key) {
    case TerminalScroll::kTop: VScroll(kScrollThumbPosition, 1); break;
    case TerminalScroll::kCursor: VScroll(kScrollThumbPosition, line_ + 1); break;
    case TerminalScroll::kPageUp: VScroll(kScrollThumbTrack, top_line() - (visible - 2)); break;
    case TerminalScroll::kPageDown: VScroll(kScrollThumbTrack, bottom_line() - 2); break;
  }
}

int TerminalPane::PageCount(int linesPerPage) const { return linesPerPage > 0 ? line_ / linesPerPage + 1 : 1; }

void TerminalPane::TypeArrow(TerminalArrow arrow) {
  const ArrowCoding coding = options_.ansiArrows  ? ArrowCoding::kAnsi
                             : options_.dosArrows ? ArrowCoding::kDos
                                                  : ArrowCoding::kSingleByte;
  keys_.PushArrow(arrow, coding);
}

void TerminalPane::Write(const std::string& bytes) {
  for (char c : bytes) EmulateChar(static_cast<u8>(c));
}

void TerminalPane::EmulateChar(u8 c) {
  switch (state_) {
    case Escape::kNone:
      // Tested before ESC. The byte after a lead byte is taken as its second half whatever its
      // value, so it cannot start a sequence.
      if (options_.isLeadByte && options_.isLeadByte(c)) {
        leadByte_ = c;
        state_ = Escape::kSecondByte;
      } else if (c == kEsc) {
        state_ = Escape::kAfterEsc;
      } else {
        PutChar(c);
      }
      return;
    case Escape::kSecondByte:
      // A pair that does not fit before the last column is dropped.
      if (column_ < columns_ - 1 && line_ < used()) {
        underCursor_ = static_cast<char>(leadByte_);
        MoveCursor(line_, column_ + 1);
        underCursor_ = static_cast<char>(c);
        MoveCursor(line_, column_ + 1);
      }
      state_ = Escape::kNone;
      return;
    case Escape::kAfterEsc:
      // Set back first, so that an unknown byte after ESC is swallowed and ends the sequence. So
      // is '[' while ANSI sequences are off; what follows it then appears as text.
      state_ = Escape::kNone;
      if (c == '[' && options_.ansiEscapes) {
        params_.clear();
        state_ = Escape::kAnsi;
      } else if (c == '=') {
        state_ = Escape::kPlaceColumn;
      } else if (c == 'G') {
        state_ = Escape::kAttribute;
      } else if (c == 't') {
        ClearScreen();
      } else if (c == 'T') {
        ClearToLineEnd();
      }
      return;
    case Escape::kAnsi:
      // Once 29 bytes are stored, the next one counts as the final byte. A digit there matches no
      // command, and the rest of the sequence prints as text.
      if ((std::isdigit(c) != 0 || c == ';' || c == '=') && params_.size() < kMaxParams) {
        params_.push_back(static_cast<char>(c));
        return;
      }
      state_ = Escape::kNone;
      ExecuteAnsi(c);
      return;
    case Escape::kPlaceColumn:
      placeColumn_ = c;
      state_ = Escape::kPlaceLine;
      return;
    case Escape::kPlaceLine:
      state_ = Escape::kNone;
      MoveCursor(c - 32, placeColumn_ - 32);
      return;
    case Escape::kAttribute:
      state_ = Escape::kNone;
      attributes_ = c == '0' ? 0 : static_cast<u16>(attributes_ | static_cast<u16>(c - '0'));
      return;
  }
}

void TerminalPane::PutChar(u8 c) {
  const u8 previous = previous_;
  previous_ = c;
  switch (c) {
    case '\r':
      MoveCursor(line_, 0);
      return;
    case '\n':
      if (previous != '\r') MoveCursor(line_, 0);
      MoveCursor(line_ + 1, column_);
      UpdateScrollRange();
      return;
    case 8:
      MoveCursor(line_, column_ - 1);
      return;
    case 7:
      host().Beep();
      return;
    default:
      break;
  }
  // The character after one written in the last column begins the next line.
  if (wrapPending_) MoveCursor(line_ + 1, 0);
  if (line_ >= used()) return;
  // Taken after the pending wrap, whose own scrolling must not be subtracted below.
  int fromLine = line_;
  const int fromColumn = column_;
  int scrolled = 0;
  if (c == '\t') {
    // From column 3 the stop is 8; from column 76 of 80 it is 80, which MoveCursor wraps. The
    // cursor's own cell is blanked through underCursor_, or the move would put the old character
    // back.
    const int stop = std::min((column_ / kTabStop + 1) * kTabStop, columns_);
    for (int k = column_; k < stop; ++k) SetCell(line_, k, ' ');
    underCursor_ = ' ';
    scrolled = MoveCursor(line_, stop);
  } else if (wrap_ && column_ + 1 >= columns_) {
    // The last column: the cursor stays there until the next character, so
    // that a line as long as the window ended by its newline takes one line.
    underCursor_ = static_cast<char>(c);
    SetCell(line_, column_, underCursor_);
    wrapPending_ = true;
  } else {
    underCursor_ = static_cast<char>(c);
    scrolled = MoveCursor(line_, column_ + 1);
  }
  // The cells written take the current colours, also where the ring scrolled
  // under them, and the last cell when the cursor stays in it.
  fromLine -= scrolled;
  const i32 from = PackPosition(fromLine, fromColumn);
  PaintCells(from, std::max(PackPosition(line_, column_), from + 1));
}

void TerminalPane::ClearToLineEnd() {
  std::string cells = Cells(line_);
  for (int k = column_ + 1; k < columns_; ++k) cells[static_cast<size_t>(k)] = ' ';
  // The cursor's own cell is blank as well, now or once the cursor leaves it.
  if (options_.cursorChar == 0) cells[static_cast<size_t>(column_)] = ' ';
  SetLine(line_, cells.c_str());
  underCursor_ = ' ';
  PaintCells(PackPosition(line_, column_), PackPosition(line_ + 1, 0));
}

void TerminalPane::ExecuteAnsi(u8 final) {
  // atol stops at the first byte that is no digit, so "3;4" gives 3. Without parameters the cursor
  // moves go one step; an explicit 0 moves nothing.
  const long n = std::atol(params_.c_str());
  const int count = params_.empty() ? 1 : static_cast<int>(n);
  switch (final) {
    case 'A': MoveCursor(line_ - count, column_); break;
    case 'B': MoveCursor(line_ + count, column_); break;
    case 'C': MoveCursor(line_, column_ + count); break;
    case 'D': MoveCursor(line_, column_ - count); break;
    case 'H': {
      int line = static_cast<int>(n) - 1;
      if (line < 0) line = line_;
      int column = column_;
      const size_t semicolon = params_.find(';');
      if (semicolon != std::string::npos) {
        const long c = std::atol(params_.c_str() + semicolon + 1) - 1;
        if (c >= 0) column = static_cast<int>(c);
      }
      MoveCursor(line, column);
      break;
    }
    case 'J':
      if (params_ == "2") ClearScreen();
      break;
    case 'K':
      if (params_.empty()) ClearToLineEnd();
      break;
    case 'h':
      if (params_.size() > 1 && params_[0] == '=' && std::atol(params_.c_str() + 1) == 7) wrap_ = true;
      break;
    case 'l':
      if (params_ == "07") wrap_ = false;
      break;
    case 'm': SelectRendition(); break;
    case 'n':
      if (params_ == "6") QueueCursorReport();
      break;
    case 's':
      savedLine_ = line_;
      savedColumn_ = column_;
      break;
    case 'u': MoveCursor(savedLine_, savedColumn_); break;
    default: break;
  }
}

void TerminalPane::SelectRendition() {
  const char* p = params_.c_str();
  while (*p != 0) {
    const long n = std::atol(p);
    // Read again for each parameter, because their order matters: "1;31" takes palette entry 31 -
    // 30 + 8 = 9, while "31;1" takes entry 1 and keeps it.
    const bool nowBright = (attributes_ & 1) != 0;
    if (n == 0) {
      attributes_ = 0;
      ResetColours();
    } else if (n == 1) {
      attributes_ |= 1;
    } else if (n == 7) {
      background_ = options_.dosColours ? kTerminalPalette[nowBright ? 15 : 7] : options_.foreground;
      foreground_ = options_.dosColours ? kTerminalPalette[0] : options_.background;
    } else if (n == 8) {
      background_ = options_.dosColours ? kTerminalPalette[0] : options_.background;
      foreground_ = background_;
    } else if (n >= 30 && n <= 37) {
      foreground_ = kTerminalPalette[static_cast<size_t>(n - 30 + (nowBright ? 8 : 0))];
    } else if (n >= 40 && n <= 47) {
      background_ = kTerminalPalette[static_cast<size_t>(n - 40)];
    }
    while (*p != 0 && *p != ';') ++p;
    if (*p == ';') ++p;
  }
}

// The report joins the typed keys, so it is read as input. Positions count from 1: at (0, 0) it is
// ESC [1;1R and a CR.
void TerminalPane::QueueCursorReport() {
  char report[32];
  std::snprintf(report, sizeof report, "\x1b[%d;%dR\r", line_ + 1, column_ + 1);
  for (const char* p = report; *p != 0; ++p) keys_.Push(static_cast<u8>(*p));
}

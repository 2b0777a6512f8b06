// The stdio window's terminal: a grid of Max Rows lines of Max Cols cells in a
// ring, written by the program's output byte by byte. A cursor moves as the
// bytes arrive; CR, LF, backspace, TAB and BEL act on it; the native escape
// sequences (ESC t, ESC T, ESC G, ESC =) and, when enabled, the ANSI ones
// (ESC [ ... with colours) move it, clear and colour. Below the last line the
// ring scrolls. Keys typed into the pane wait in its key queue.
#pragma once

#include <string>

#include "gui/datamodels/key_queue.h"
#include "gui/datamodels/terminal_options.h"
#include "gui/panes/circular_pane.h"

// The pane's own scrolling keys: Ctrl+Home, Ctrl+End, Page Up, Page Down.
enum class TerminalScroll : u8 { kTop, kCursor, kPageUp, kPageDown };

class TerminalPane : public CircularPaneModel {
 public:
  explicit TerminalPane(TerminalOptions options);

  // The program's output, one byte at a time.
  void EmulateChar(u8 c);
  void Write(const std::string& bytes);

  // Blanks every line, colours the whole pane with the current colours and
  // puts the cursor at (0, 0).
  void Clear() override;
  // The scroll range follows the cursor, not the ring.
  void UpdateScrollRange() override;

  // Keys typed into the pane (a character, or an arrow in the options'
  // coding); dropped when the queue is full.
  bool TypeChar(u8 c) { return keys_.Push(c); }
  void TypeArrow(TerminalArrow arrow);
  KeyQueue& keys() { return keys_; }
  // Ctrl+Home: the top; Ctrl+End: the cursor's line; Page Up and Down: by the
  // visible lines less 2.
  void ScrollKey(TerminalScroll key);

  int columns() const { return columns_; }
  int cursor_line() const { return line_; }
  int cursor_column() const { return column_; }
  bool wrap() const { return wrap_; }
  Colour foreground() const { return foreground_; }
  Colour background() const { return background_; }
  // The cells of a line, blanks included (columns() bytes).
  std::string Cells(int line);
  // Pages of the printout: up to the cursor's line.
  int PageCount(int linesPerPage) const;

 private:
  enum class Escape : u8 { kNone, kSecondByte, kAfterEsc, kAnsi, kPlaceColumn, kPlaceLine, kAttribute };

  void PutChar(u8 c);
  // Moves the cursor (wrapping or stopping at the last column, scrolling below
  // the last line); returns the number of lines the ring scrolled.
  int MoveCursor(int line, int column);
  void SetCell(int line, int column, char c);
  char CellAt(int line, int column);
  void ClearToLineEnd();
  void ClearScreen();
  void ExecuteAnsi(u8 final);
  void SelectRendition();
  void ResetColours();
  void QueueCursorReport();
  void PaintCells(i32 from, i32 to);

  TerminalOptions options_;
  int columns_;
  Escape state_ = Escape::kNone;
  bool wrap_ = true;
  // A character was written in the last column with wrapping on: the next
  // one goes to the start of the next line.
  bool wrapPending_ = false;
  Colour foreground_;
  Colour background_;
  u16 attributes_ = 0;  // bit 0: bright
  std::string params_;
  int line_ = 0;
  int column_ = 0;
  int savedLine_ = 0;
  int savedColumn_ = 0;
  u8 leadByte_ = 0;
  u8 placeColumn_ = 0;
  char underCursor_ = ' ';
  u8 previous_ = 0;
  KeyQueue keys_;
};

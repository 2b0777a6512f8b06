// Text pane model: the caret, the selection, the scroll position, the colour
// ranges and the arithmetic of positions, cells and pixels of every text pane.
// A pane does not own text: subclasses lend it one line at a time. The window
// that shows the pane implements PaneHost.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/panes/pane_host.h"
#include "gui/panes/range_tree.h"
#include "gui/panes/text_position.h"
#include "platform/types.h"

// A stretch of one screen line drawn in one pair of colours: screen columns
// [firstColumn, endColumn), bytes [firstByte, endByte) of the line.
struct PaneSegment {
  int firstColumn;
  int endColumn;
  int firstByte;
  int endByte;
  Colour text;
  Colour background;
};

// One character placed on the grid: its first screen column, byte offset and
// byte count (2 for a double-byte character).
struct PaneGlyph {
  int column;
  int byte;
  int length;
};

// Navigation keys of the pane's key handler.
enum class PaneKey { kHome, kEnd, kLeft, kRight, kUp, kDown, kPageUp, kPageDown };

inline constexpr int kPaneMaxColumn = 1000;
inline constexpr int kPaneHorizontalRangeEnd = 1001;

class PaneModel {
 public:
  PaneModel();
  virtual ~PaneModel();
  PaneModel(const PaneModel&) = delete;
  PaneModel& operator=(const PaneModel&) = delete;

  // The window showing the pane (not owned); null restores the quiet default.
  void SetHost(PaneHost* host);
  PaneHost& host() const { return *host_; }

  // --- Lines (supplied by subclasses) ---
  // The bytes of a line up to a NUL, or null when it does not exist; valid
  // until the matching ReleaseLineText.
  virtual const char* GetLineText(int line) = 0;
  virtual void ReleaseLineText(int /*line*/) {}
  virtual int GetLineCount() { return 0x7FFF; }
  int GetLineLength(int line);
  // Called at the end of every caret placement.
  virtual void CaretMoved() {}

  // --- Commands; the base beeps ---
  virtual void CopySelection();
  virtual void CutSelection();
  virtual void PasteClipboard();
  virtual void Undo();
  virtual void Redo();

  // --- Grid and display ---
  // Cell size in pixels; the left margin becomes half a cell, the top 0.
  void SetCellSize(int width, int height);
  // The visible client area in pixels: the scroll range and bottomRight follow.
  void SetClientSize(int width, int height);
  void SetColours(Colour text, Colour background, Colour selText, Colour selBackground);
  void set_tab_size(int tab) { tabSize_ = tab > 0 ? tab : 1; }
  int tab_size() const { return tabSize_; }

  // --- Positions ---
  u32 ToScreenPosition(i32 pos, int startByte = 0, int startColumn = 1);
  // The text position at a screen position; with snap the column moves to the
  // first cell of the character found.
  i32 FromScreenPosition(u32& screen, bool snap);
  bool IsCharBoundary(i32 pos);
  i32 PrevPosition(i32 pos);
  i32 NextPosition(i32 pos);
  i32 WordRight(i32 pos);
  i32 WordLeft(i32 pos);
  bool GetWordRange(i32 pos, i32* start, i32* end);
  std::string GetWordAt(i32 pos);  // empty when there is no word
  // The end of the last line, or 0 without lines.
  i32 EndOfText();

  // --- Caret and selection ---
  bool SetCaretPosition(i32 pos);
  i32 GetCaretPosition() const { return caret_; }
  void SetCaretShape(bool insert, bool grey);
  bool insert_caret() const { return insertCaret_; }
  bool grey_caret() const { return greyCaret_; }
  void ClearSelection();
  bool SetSelection(i32 from, i32 to);
  void ExtendSelection();
  bool HasSelection() const { return selAnchor_ != selEnd_; }
  i32 SelectionStart() const { return selAnchor_ < selEnd_ ? selAnchor_ : selEnd_; }
  i32 SelectionStop() const { return selAnchor_ < selEnd_ ? selEnd_ : selAnchor_; }
  i32 selection_anchor() const { return selAnchor_; }
  i32 selection_end() const { return selEnd_; }
  // The selected bytes, lines joined by CR LF, nothing after the last piece.
  std::string SelectionText();

  // --- Scrolling ---
  virtual void VScroll(int code, int position);
  void HScroll(int code, int position);
  virtual void UpdateScrollRange();
  virtual void CaretUp();
  virtual void CaretDown();
  virtual void PageUp();
  virtual void PageDown();
  u32 top_left() const { return static_cast<u32>(PackPosition(topLine_, leftColumn_)); }
  u32 bottom_right() const { return static_cast<u32>(PackPosition(bottomLine_, rightColumn_)); }
  int top_line() const { return topLine_; }
  int left_column() const { return leftColumn_; }
  int bottom_line() const { return bottomLine_; }
  int right_column() const { return rightColumn_; }

  // --- Input ---
  // A navigation key; true when the pane handled it.
  virtual bool HandleKey(PaneKey key, bool ctrl, bool shift);
  // F1 and the help command; false when the pane has no help of its own.
  virtual bool Help() { return false; }
  virtual void MouseDown(int x, int y, bool shift);
  // The text position at a point of the pane (nearest character cell).
  i32 ClickPosition(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp();
  virtual void DoubleClick(int x, int y);
  // The auto-scroll timer's tick with the mouse's client position.
  void AutoScrollTick(int x, int y);
  void StartMouseSelection();
  void StopAutoScroll();
  void FocusIn();
  virtual void FocusOut();
  bool has_focus() const { return host_->HasFocus(); }

  // --- Colour ranges ---
  void AddColorRange(i32 from, i32 to, Colour background, Colour foreground, bool redraw);
  void PaintColorRange(i32 from, i32 to, Colour background, Colour foreground, bool redraw);
  void RemoveColorRange(i32 pos, bool redraw);
  void ClearColorRanges(bool redraw);
  void ShiftColorRanges(int lines);
  const RangeTree* ranges() const { return ranges_.get(); }

  // --- Painting ---
  // Marks the screen area of the text between two positions (to -1: the end of
  // the window) for repainting.
  void InvalidateRange(i32 from, i32 to);
  // The segments of screen line `line` from column c1 up to column c2.
  std::vector<PaneSegment> LineSegments(int line, int c1, int c2);
  // The characters of a segment on its grid cells.
  std::vector<PaneGlyph> SegmentGlyphs(int line, const PaneSegment& segment);
  // Pixel of a screen cell and cell of a pixel.
  int ColumnPixel(int column) const;
  int LinePixel(int line) const;
  int PixelColumn(int x) const;
  int PixelLine(int y) const;
  int cell_width() const { return cellW_; }
  int cell_height() const { return cellH_; }
  int margin_left() const { return marginL_; }
  int margin_top() const { return marginT_; }
  Colour text_colour() const { return textColor_; }
  Colour background_colour() const { return bkColor_; }
  Colour selection_text_colour() const { return selTextColor_; }
  Colour selection_background_colour() const { return selBkColor_; }
  void set_monochrome(bool on) { monochrome_ = on; }

  // --- Flags ---
  bool selection_enabled = true;
  bool auto_scroll = true;
  bool keep_selection = false;
  bool lookup_only = true;
  bool dragging() const { return dragging_; }
  bool mouse_captured() const { return mouseCaptured_; }

  // The selection saved while a print command runs: a dialog taking the focus
  // must not lose it, and a print of the selection prints its lines.
  i32 saved_sel_anchor = kNoPosition;
  i32 saved_sel_end = kNoPosition;
  void SaveSelectionForPrint();
  void RestoreSavedSelection();

 protected:
  // The byte after the character at offset in text (two for a double-byte one).
  static int CharNext(const char* text, int offset);
  static bool IsWordByte(char c);
  void PlaceCaretPixel();

  i32 caret_ = 0;
  i32 selAnchor_ = 0;
  i32 selEnd_ = 0;

 private:
  void CaretPixel(u32 screen, int* x, int* y) const;
  void MoveCaretAndExtend(i32 pos);
  void UpdateBottomRight();
  void InvalidateAll();
  void InvalidateCells(int line, int firstColumn, int endColumn);

  PaneHost* host_;
  int tabSize_ = 3;
  // First visible screen line and column; one past the last (even partly)
  // visible ones.
  int topLine_ = 1;
  int leftColumn_ = 1;
  int bottomLine_ = 1;
  int rightColumn_ = 1;
  int cellW_ = 0;
  int cellH_ = 0;
  int marginL_ = 0;
  int marginT_ = 0;
  int clientW_ = 0;
  int clientH_ = 0;
  int vMax_ = 0;
  Colour textColor_ = 0x000000;
  Colour bkColor_ = 0xFFFFFF;
  Colour selTextColor_ = 0xFFFFFF;
  Colour selBkColor_ = 0x000000;
  bool monochrome_ = false;
  bool insertCaret_ = true;
  bool greyCaret_ = false;
  bool dragging_ = false;
  bool mouseCaptured_ = false;
  std::unique_ptr<RangeTree> ranges_;
};

// Borrows one line of a pane and gives it back at the end of the scope.
class LineLease {
 public:
  LineLease(PaneModel& pane, int line) : pane_(pane), line_(line), text_(pane.GetLineText(line)) {}
  ~LineLease() {
    if (text_ != nullptr) pane_.ReleaseLineText(line_);
  }
  LineLease(const LineLease&) = delete;
  LineLease& operator=(const LineLease&) = delete;
  const char* text() const { return text_; }

 private:
  PaneModel& pane_;
  int line_;
  const char* text_;
};

// Circular text pane: a fixed number of fixed-width lines in one block used as
// a ring. New lines go at the end; when the ring is full the oldest line drops
// off the top and the colour ranges move up with the text. Read-only: the user
// may select and copy.
#pragma once

#include <vector>

#include "gui/panes/pane_model.h"

inline constexpr int kRingMaxBytes = 0x400000;

class CircularPaneModel : public PaneModel {
 public:
  // lines and width below 1 count as 1; the ring never passes 4 MiB.
  CircularPaneModel(int lines, int width, int minimum);

  const char* GetLineText(int line) override;
  int GetLineCount() override { return used_ + 1; }
  void CopySelection() override;

  // Empties the pane: minimum lines of blanks, no colour ranges.
  virtual void Clear();
  // Adds a line at the end (dropping the oldest when full) and puts the caret
  // at its start.
  virtual void AppendLine(const char* text);
  // Writes line n (at most width - 1 characters); ignored for null text or n
  // outside the ring.
  void SetLine(int n, const char* text);
  // Changes the lines in use, within minimum..capacity.
  void SetUsedCount(int n);

  int width() const { return width_; }
  int capacity() const { return lines_; }
  int minimum() const { return minimum_; }
  int used() const { return used_; }

 private:
  char* Slot(int line) { return buffer_.data() + static_cast<size_t>((line + first_) % lines_) * (width_ + 1); }
  void ClearRing();

  std::vector<char> buffer_;
  int width_;
  int lines_;
  int first_ = 0;
  int minimum_;
  int used_;
};

// Ring sizes from the user's settings, kept where the ring can be built.
int ClampRingRows(long rows);
int ClampRingColumns(long columns);

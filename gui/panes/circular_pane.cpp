/*
 * Stores the pane's lines in one block of equal slots, each width_ characters and a terminator.
 * Line n lives in slot (n + first_) % lines_, so dropping the oldest line moves first_ and no
 * text.
 */
#include "gui/panes/circular_pane.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kMaxRingColumns = 512;
// With the empty line after the text this makes a line count of 32767, the largest positive 16-bit
// number.
constexpr int kMaxRingRows = 32766;
}  // namespace

int ClampRingRows(long rows) { return static_cast<int>(std::clamp<long>(rows, 1, kMaxRingRows)); }
int ClampRingColumns(long columns) { return static_cast<int>(std::clamp<long>(columns, 1, kMaxRingColumns)); }

CircularPaneModel::CircularPaneModel(int lines, int width, int minimum)
    : width_(std::clamp(width, 1, 0x7FFF)), lines_(std::clamp(lines, 1, 0x7FFF)) {
  // A slot takes width_ + 1 bytes, and when the block would pass the limit lines are given up, not
  // width: at width 0x7FFF at most 0x400000 / 0x8000 = 128 lines remain.
  long size = static_cast<long>(width_ + 1) * lines_;
  if (size > kRingMaxBytes) {
    lines_ = kRingMaxBytes / (width_ + 1);
    size = kRingMaxBytes;
  }
  buffer_.assign(static_cast<size_t>(size), 0);
  minimum_ = std::clamp(minimum, 0, lines_);
  used_ = minimum_;
  // The ring's own clear: a subclass's Clear is not running yet.
  ClearRing();
}

const char* CircularPaneModel::GetLineText(int line) {
  if (line < 0 || line > used_) return nullptr;
  // The line after the last used one reads as empty. It has no slot of its own: in a full ring
  // Slot would wrap round to the oldest line.
  if (line == used_) return "";
  return Slot(line);
}

void CircularPaneModel::CopySelection() {
  host().SetWaitCursor(true);
  std::string text = SelectionText();
  host().SetWaitCursor(false);
  host().SetClipboardText(text);
}

void CircularPaneModel::Clear() { ClearRing(); }

void CircularPaneModel::ClearRing() {
  ClearColorRanges(false);
  for (int k = 0; k < lines_; ++k) {
    char* slot = buffer_.data() + static_cast<size_t>(k) * (width_ + 1);
    std::memset(slot, ' ', static_cast<size_t>(width_));
    slot[width_] = 0;
  }
  first_ = 0;
  SetUsedCount(minimum_);
  InvalidateRange(0, kNoPosition);
}

void CircularPaneModel::SetUsedCount(int n) {
  if (n < minimum_ || n > lines_ || n == used_) return;
  used_ = n;
  UpdateScrollRange();
}

void CircularPaneModel::SetLine(int n, const char* text) {
  if (text == nullptr || n < 0 || n >= lines_) return;
  // Lines skipped between the old end and n show whatever their slots hold.
  if (n >= used_) SetUsedCount(n + 1);
  char* slot = Slot(n);
  size_t keep = std::min(std::strlen(text), static_cast<size_t>(width_ - 1));
  std::memcpy(slot, text, keep);
  slot[keep] = 0;
  slot[width_] = 0;
  InvalidateRange(PackPosition(n, 0), PackPosition(n, width_));
}

void CircularPaneModel::AppendLine(const char* text) {
  if (text == nullptr) return;
  if (used_ < lines_) {
    SetLine(used_, text);
  } else {
    SetLine(0, text);
    first_ = (first_ + 1) % lines_;
    ShiftColorRanges(-1);
    InvalidateRange(0, kNoPosition);
  }
  SetCaretPosition(PackPosition(used_ - 1, 0));
}

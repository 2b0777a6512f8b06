// A pane over a list of strings, lending one line at a time as the buffers
// do, and a host that records what the pane asks of its window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/panes/pane_model.h"

class VectorPane : public PaneModel {
 public:
  explicit VectorPane(std::vector<std::string> lines) : lines(std::move(lines)) {}
  // A missing line gives null and does not count as lent, so it must not be given back:
  // ReleaseLineText would then fail its check. The pointer stays valid while the strings are
  // unchanged.
  const char* GetLineText(int line) override {
    if (line < 0 || line >= static_cast<int>(lines.size())) return nullptr;
    EXPECT_EQ(lent, -1) << "a second line lent before the first came back";
    lent = line;
    return lines[static_cast<size_t>(line)].c_str();
  }
  void ReleaseLineText(int line) override {
    EXPECT_EQ(lent, line);
    lent = -1;
  }
  int GetLineCount() override { return static_cast<int>(lines.size()); }

  std::vector<std::string> lines;
  // The line now lent, or -1 for none.
  int lent = -1;
};

class RecordingHost : public PaneHost {
 public:
  bool HasWindow() const override { return true; }
  // Set by the test; the pane's own FocusIn and FocusOut do not change it.
  bool HasFocus() const override { return focused; }
  void Invalidate(const PixelRect& r) override { rects.push_back(r); }
  void ScrollContents(int dx, int dy) override { scrolls.push_back({dx, dy}); }
  void SetVerticalPosition(int p) override { vpos = p; }
  // Only the maximum is kept.
  void SetVerticalRange(int, int maximum) override { vmax = maximum; }
  void PlaceCaret(int x, int y) override { caretX = x, caretY = y; }
  void CaretReport(bool f, u32 s) override { reports.push_back({f, s}); }
  void Beep() override { ++beeps; }
  void SetClipboardText(const std::string& t) override { clipboard = t; }
  void StartAutoScrollTimer() override { timer = true; }
  void StopAutoScrollTimer() override { timer = false; }

  bool focused = false;
  std::vector<PixelRect> rects;
  std::vector<std::pair<int, int>> scrolls;
  std::vector<std::pair<bool, u32>> reports;
  int vpos = 0;
  int vmax = 0;
  int caretX = 0;
  int caretY = 0;
  int beeps = 0;
  bool timer = false;
  std::string clipboard;
};

// Cells of 10 x 20 pixels: the left margin is 5 pixels.
inline void ShowPane(PaneModel& pane, int columns, int lines) {
  pane.SetCellSize(10, 20);
  // The margin is added on top, so exactly the requested number of whole cells fits: 40 columns
  // and 20 lines make 405 by 400 pixels.
  pane.SetClientSize(5 + 10 * columns, 20 * lines);
}

#include "gui/panes/viewer_pane.h"

// Text for a viewer: lines lent one at a time, undo and redo recorded.
class VectorText : public ViewerText {
 public:
  explicit VectorText(std::vector<std::string> lines) : lines(std::move(lines)) {}
  const char* LockLine(int line) override {
    // A second lock before the first is released is refused with null here, whereas VectorPane
    // fails the test in that case.
    if (line < 0 || line >= static_cast<int>(lines.size()) || lent != -1) return nullptr;
    lent = line;
    return lines[static_cast<size_t>(line)].c_str();
  }
  void UnlockLine(int line) override {
    EXPECT_EQ(lent, line);
    lent = -1;
  }
  int LineCount() override { return static_cast<int>(lines.size()); }
  // Records the caret it was given and returns whatever the test stored in undoResult, kNoPosition
  // unless changed. The lines themselves are not touched.
  i32 Undo(i32 caret) override {
    undoCarets.push_back(caret);
    return undoResult;
  }

  std::vector<std::string> lines;
  int lent = -1;
  std::vector<i32> undoCarets;
  i32 undoResult = kNoPosition;
};

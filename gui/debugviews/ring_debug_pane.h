// The debugger's fixed-width windows (registers, stack, dump, assembly) as
// the core writes them, answered over a ring pane model. The appended windows
// use a ring with no minimum lines, so that line n is the n-th appended.
#pragma once

#include <vector>

#include "debug/debug_pane.h"
#include "gui/panes/circular_pane.h"

class RingDebugPane : public DebugPane {
 public:
  explicit RingDebugPane(CircularPaneModel& model) : model_(model) {}

  int Width() const override { return model_.width() - 1; }
  void AppendLine(const char* text) override;
  void SetLine(int index, const char* text) override { model_.SetLine(index, text); }
  void Clear() override;
  // The model scrolls its caret into view whenever it is set.
  void SetAutoScroll(bool) override {}
  void SetCaret(int line, int column) override { model_.SetCaretPosition(PackPosition(line, column)); }
  void ShowCaret() override { model_.SetCaretPosition(model_.GetCaretPosition()); }
  int FirstVisibleColumn() const override { return model_.left_column() - 1; }
  void RemoveColours() override { model_.ClearColorRanges(true); }
  void MarkExecutionLines(int from, int to) override;
  void ClearCycles() override { cycles_.clear(); }
  void AddCycles(i16 cycles) override { cycles_.push_back(cycles); }

  // The assembly window's cycle value of each line.
  const std::vector<i16>& Cycles() const { return cycles_; }

 private:
  CircularPaneModel& model_;
  std::vector<i16> cycles_;
};

// The text of the register, stack and assembly windows of the desktop
// program, free of any window system: a ring pane the debugger's formats
// write at every stop, the send flag each window keeps set on the board
// while it is open, and the assembly window's cycle sum over a range of
// lines, written into the window as its selection moves.
#pragma once

#include <string>
#include <vector>

#include "debug/target_memory.h"
#include "debug/debug_pane.h"
#include "gui/debugviews/ring_debug_pane.h"
#include "gui/panes/circular_pane.h"
#include "link/register_record.h"

enum class DebugWindowKind { kRegisters, kStack, kAssembly };

// The send-flag bit the window keeps set while open (the board then sends
// its stack words, or the code at the PC, with every stop); -1: none.
int SendFlagOf(DebugWindowKind kind);
// "registers", "stack", "assembly".
const char* DebugWindowName(DebugWindowKind kind);

class DebugWindowText {
 public:
  // wide: the assembly window keeps its cycle column (the Quendle switch).
  DebugWindowText(DebugWindowKind kind, bool wide);

  DebugWindowKind kind() const { return kind_; }
  CircularPaneModel& model() { return model_; }
  RingDebugPane& pane() { return pane_; }

  // Writes the window for a stop with these registers.
  void Show(const RegisterRecord& regs, TargetMemory& memory, SourcePositionView& sources);
  // The assembly window from address (the PC's line marked).
  void ShowCodeAt(ADDR24 address, ADDR24 pc, TargetMemory& memory);

  std::vector<std::string> Lines();
  // The assembly window: the cycles of the lines from..to (either order,
  // both included; lines outside the window count nothing).
  long CycleSum(int from, int to) const;
  // The sum as the window shows it: "N", or "  *N" when a line among them
  // has no fixed count (its value 0).
  std::string CycleSumText(int from, int to) const;

  // The assembly window's selection, from its anchor's line to its moving
  // end's line: the lines from the upper end's line to the line above the
  // lower end's line are counted when they are at least two, and their sum
  // ends in the cycle column of the last of them. The line shown before
  // gets its own text back first; the same two lines again change nothing.
  void FollowSelection(int anchorLine, int movingLine);
  // The line that shows the sum, or -1.
  int cycleSumLine() const { return sumLine_; }

  // The sum ends before this column (the end of the cycle column).
  static constexpr int kCycleSumEnd = 44;

 private:
  // The line that shows the sum gets its own text back.
  void RestoreSumLine();

  DebugWindowKind kind_;
  CircularPaneModel model_;
  RingDebugPane pane_;
  // The selection last followed, the line showing the sum and its own text.
  int sumAnchor_ = -1;
  int sumMoving_ = -1;
  int sumLine_ = -1;
  std::string sumLineText_;
};

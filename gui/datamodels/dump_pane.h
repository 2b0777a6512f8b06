// The memory dump window: 8 lines of 16 bytes of the board's memory, read
// again at every scroll and at every stop. Its addresses (gDumpState) are
// physical, logical, or logical with a bank given (XPC:ADDR). The scroll bar
// runs over the whole address space: 0 to FFF8h lines physical, 0 to 4088
// logical; with a bank given the bar follows the physical address and the
// window walks through the banks.
//
// The page shown never runs past the end of its address space: a line down
// at the last page goes on at the first (as a line up at the first goes to
// the last), and an address near the end shows the last page.
#pragma once

#include <functional>

#include "debug/window_text.h"
#include "gui/debugviews/ring_debug_pane.h"
#include "gui/panes/circular_pane.h"
#include "support/xerr.h"

class TargetMemory;

class DumpPane : public CircularPaneModel {
 public:
  static constexpr int kLines = 8;
  static constexpr int kWidth = 73;
  static constexpr int kPageBytes = kLines * kDumpLineBytes;
  static constexpr int kPhysicalMaxPosition = 0xFFF8;
  static constexpr int kLogicalMaxPosition = 4088;

  explicit DumpPane(TargetMemory& memory);

  // A scroll code of the window's scroll bar (kScroll...).
  void VScroll(int code, int position) override;
  void UpdateScrollRange() override;
  // Up on the first line and down on the last scroll by a line; Page Up and
  // Down by a page.
  void CaretUp() override;
  void CaretDown() override;
  void PageUp() override;
  void PageDown() override;

  // Shows the page of the address (physical in physical mode, else the
  // state's logical address), rounded down to its line.
  void ShowAt(u32 physicalAddress);
  // Reads the page shown again (the window opens, the program stopped); a
  // good read ends a busy state a failed one left.
  void Refresh();

  // A read failed: scrolling is ignored until a refresh reads again.
  bool busy() const { return busy_; }
  int position() const { return position_; }
  int max_position() const { return MaxPosition(); }

  // Told of a failed read (the link's error); the window reports it.
  std::function<void(xErr&)> onReadError;

 private:
  int MaxPosition() const;
  int CurrentPosition() const;
  // Puts the first line at a scroll position; with an offset in lines for a
  // bank given.
  void MoveTo(int target, int current);
  // A key's scroll, then the end of the scroll (the page read again).
  void KeyScroll(int code);
  bool Read();
  void ShowPosition();

  TargetMemory& memory_;
  RingDebugPane lines_{*this};
  bool busy_ = false;
  int position_ = 0;
};

// How many lines of a dump from the first line's address lie inside its
// address space (physical, logical, or walking the banks with a bank given),
// at most `lines`.
int DumpLinesInSpace(u32 physicalAddress, const DumpState& state, int lines);

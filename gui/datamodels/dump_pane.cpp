#include "gui/datamodels/dump_pane.h"

#include <algorithm>

#include "gui/panes/text_position.h"

namespace {

bool LogicalWithoutBank(const DumpState& s) { return !s.physical && !s.xpcGiven; }

// Where the first line lies in the space the scroll bar runs over.
u32 SpaceAddress(const DumpState& s) {
  if (s.physical) return s.address;
  if (s.xpcGiven) return Addr24ToPhysical(s.logicalAddress);
  return Addr24Logical(s.logicalAddress);
}

u32 SpaceEnd(const DumpState& s) { return LogicalWithoutBank(s) ? kDumpLogicalEnd : kDumpPhysicalEnd; }

u32 RoundToLine(u32 address) { return address & ~static_cast<u32>(kDumpLineBytes - 1); }

}  // namespace

int DumpLinesInSpace(u32 physicalAddress, const DumpState& state, int lines) {
  const u32 start = state.physical ? physicalAddress : SpaceAddress(state);
  const u32 end = SpaceEnd(state);
  const u32 room = start < end ? (end - start) / kDumpLineBytes : 0;
  return static_cast<int>(std::min<u32>(room, static_cast<u32>(std::max(lines, 0))));
}

DumpPane::DumpPane(TargetMemory& memory) : CircularPaneModel(kLines, kWidth, kLines), memory_(memory) {
  // The view stays on the ring's eight lines: the caret never scrolls it.
  auto_scroll = false;
  position_ = CurrentPosition();
}

int DumpPane::MaxPosition() const {
  return LogicalWithoutBank(gDumpState) ? kLogicalMaxPosition : kPhysicalMaxPosition;
}

int DumpPane::CurrentPosition() const { return static_cast<int>(SpaceAddress(gDumpState) >> 4); }

void DumpPane::MoveTo(int target, int current) {
  DumpState& s = gDumpState;
  if (s.physical) {
    s.address = static_cast<u32>(target) * kDumpLineBytes;
  } else if (s.xpcGiven) {
    // The bank given stays in the address; the window walks on through the
    // banks as the address passes its end.
    s.logicalAddress = Addr24Add(s.logicalAddress, (target - current) * kDumpLineBytes);
  } else {
    s.logicalAddress = MakeAddr24(0, static_cast<u32>(target) * kDumpLineBytes);
  }
}

void DumpPane::VScroll(int code, int position) {
  if (busy_ || code == kScrollThumbTrack) return;
  const int maximum = MaxPosition();
  const int current = CurrentPosition();
  int target = current;
  bool keepAddress = false;
  switch (code) {
    case kScrollLineUp: target = current > 0 ? current - 1 : maximum; break;
    // Past the last page the window goes on at the first: a page never runs
    // past the end of the address space.
    case kScrollLineDown: target = current + 1 > maximum ? 0 : current + 1; break;
    case kScrollPageUp: target = current - kLines; break;
    case kScrollPageDown: target = current + kLines; break;
    case kScrollThumbPosition: target = position; break;
    case kScrollTop:
      target = 0;
      // Logical addresses keep their place; only the bar goes to the top.
      keepAddress = LogicalWithoutBank(gDumpState);
      break;
    case kScrollBottom: target = maximum; break;
    default: break;  // kScrollEnd: the same page read again
  }
  if (target > maximum || target < 0) target = 0;
  if (!keepAddress) MoveTo(target, current);
  position_ = target;
  Read();
  ShowPosition();
}

void DumpPane::UpdateScrollRange() { host().SetVerticalRange(0, MaxPosition()); }

void DumpPane::ShowPosition() {
  host().SetVerticalRange(0, MaxPosition());
  host().SetVerticalPosition(position_);
}

void DumpPane::KeyScroll(int code) {
  VScroll(code, 0);
  VScroll(kScrollEnd, 0);
}

void DumpPane::CaretUp() {
  if (busy_) return;
  if (PositionLine(GetCaretPosition()) > 0) CircularPaneModel::CaretUp();
  else KeyScroll(kScrollLineUp);
}

void DumpPane::CaretDown() {
  if (busy_) return;
  if (PositionLine(GetCaretPosition()) < kLines - 1) CircularPaneModel::CaretDown();
  else KeyScroll(kScrollLineDown);
}

void DumpPane::PageUp() {
  if (!busy_) KeyScroll(kScrollPageUp);
}

void DumpPane::PageDown() {
  if (!busy_) KeyScroll(kScrollPageDown);
}

void DumpPane::ShowAt(u32 physicalAddress) {
  if (busy_) return;
  DumpState& s = gDumpState;
  // The last whole page when the address lies near the end of its space.
  if (s.physical) {
    s.address = std::min(RoundToLine(physicalAddress), kDumpPhysicalEnd - kPageBytes);
  } else if (s.xpcGiven) {
    s.logicalAddress = MakeAddr24(Addr24Bank(s.logicalAddress), RoundToLine(Addr24Logical(s.logicalAddress)));
  } else {
    s.logicalAddress = MakeAddr24(0, std::min(RoundToLine(Addr24Logical(s.logicalAddress)), kDumpLogicalEnd - kPageBytes));
  }
  position_ = CurrentPosition();
  Clear();
  Read();
  ShowPosition();
}

void DumpPane::Refresh() {
  position_ = CurrentPosition();
  Read();
  ShowPosition();
}

bool DumpPane::Read() {
  busy_ = true;
  try {
    FormatMemoryDump(gDumpState.address, &lines_, 0, nullptr, memory_);
  } catch (xErr& error) {
    if (onReadError) onReadError(error);
    return false;
  }
  busy_ = false;
  InvalidateRange(0, kNoPosition);
  return true;
}

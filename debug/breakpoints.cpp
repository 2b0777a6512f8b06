/*
 * Keeps the breakpoint list in step with the target and with the marks in the editors. Add and
 * Remove change all three, while ClearTarget and PlantAll deal with the target alone and leave the
 * list as it is. The list is ordered by address, and count_ follows the requests to set
 * breakpoints, held under limit_. Listed lines and columns count from 1, those given to the
 * editors from 0.
 */
#include "debug/breakpoints.h"

#include <algorithm>

#include "image/debug_points.h"
#include "link/packets.h"
#include "link/target_comm.h"

ADDR24 BreakpointRequestAddress(ADDR24 statement) {
  // Only the low 16 bits step back: logical part 0x1234 under upper byte 0x05 gives 0x051233, and
  // logical part 0 wraps to 0xFFFF without a borrow from the upper byte.
  return (static_cast<ADDR24>(Addr24Logical(statement) - 1) & 0xFFFF) | (statement & 0xFF0000);
}

u8 BreakpointSetOperation(u8 kind) { return kind == kBreakpointRst20 ? kBreakpointSetSecondKind : kBreakpointSet; }

bool BreakpointList::ToggleAtCaret(u8 kind, const std::string& file, int line0, int column0) {
  const ADDR24 address =
      SourceToAddress(file, static_cast<u16>(line0 + 1), static_cast<u8>(std::min(column0 + 1, 0xFF)));
  if (Addr24Logical(address) == 0) return true;
  return Add(address, kind);
}

bool BreakpointList::Add(ADDR24 address, u8 kind) {
  u16 line = 0;
  u8 column = 0;
  DebugPointFile file;
  if (!AddressToSource(address, &line, &column, &file)) return true;
  // Tested before the limit, so a breakpoint can still be toggled off when no more fit.
  if (IsAt(line, column, file)) {
    Remove(address);
    return true;
  }
  if (count_ >= limit_) return false;
  // Inserting before the first address that is not less keeps the ascending order that lets Remove
  // stop early.
  const auto at = std::find_if(list_.begin(), list_.end(),
                               [&](const Breakpoint& b) { return !Addr24Less(b.address, address); });
  list_.insert(at, Breakpoint{address, line, column, file, kind});
  ++count_;
  comm_.SendToggleBreakpoint(BreakpointRequestAddress(address), BreakpointSetOperation(kind), 0);
  MarkLine(line - 1, column - 1, true, file);
  return true;
}

void BreakpointList::Remove(ADDR24 address) {
  auto it = list_.begin();
  for (; it != list_.end(); ++it) {
    if (Addr24Equal(it->address, address)) break;
    if (Addr24Less(address, it->address)) return;
  }
  if (it == list_.end()) return;
  comm_.SendToggleBreakpoint(BreakpointRequestAddress(address), kBreakpointRemove, 0);
  --count_;
  // Copied because the erase ends the entry's life before its mark is taken away.
  const Breakpoint gone = *it;
  list_.erase(it);
  MarkLine(gone.line - 1, gone.column - 1, false, gone.file);
}

void BreakpointList::RemoveAll() {
  // One request per listed breakpoint, as the target expects; none for an empty list.
  while (!list_.empty()) {
    const Breakpoint b = list_.front();
    MarkLine(b.line - 1, b.column - 1, false, b.file);
    comm_.SendRemoveAllBreakpoints();
    list_.erase(list_.begin());
  }
  count_ = 0;
}

void BreakpointList::FreeAll() {
  for (const Breakpoint& b : list_) MarkLine(b.line - 1, b.column - 1, false, b.file);
  list_.clear();
}

void BreakpointList::ClearTarget(bool breakpointsEnabled) {
  if (!breakpointsEnabled) return;
  count_ = 0;
  comm_.SendRemoveAllBreakpoints();
}

void BreakpointList::PlantAll() {
  // Counting restarts because every entry is sent anew; those past the limit stay listed but are
  // not sent.
  count_ = 0;
  for (const Breakpoint& b : list_) {
    if (count_ >= limit_) break;
    comm_.SendToggleBreakpoint(BreakpointRequestAddress(b.address), BreakpointSetOperation(b.kind), 0);
    ++count_;
  }
}

void BreakpointList::MarkLine(int line0, int column0, bool set, const std::string& file) {
  if (mark_.At(file, line0, column0)) return;
  if (!editors_.FindEditor(file, true)) return;
  if (set) {
    editors_.AddMark(file, line0, column0, SourceMarkKind::kBreakpoint);
  } else {
    editors_.RemoveMark(file, line0, column0);
  }
}

// Adds the marks MarkLine left out while the file had no editor.
void BreakpointList::ShowInEditor(const std::string& file) {
  for (const Breakpoint& b : list_) {
    if (b.file == file && !mark_.At(file, b.line - 1, b.column - 1)) {
      editors_.AddMark(file, b.line - 1, b.column - 1, SourceMarkKind::kBreakpoint);
    }
  }
}

bool BreakpointList::IsAt(int line, int column, const std::string& file) const {
  return std::any_of(list_.begin(), list_.end(),
                     [&](const Breakpoint& b) { return b.line == line && b.column == column && b.file == file; });
}

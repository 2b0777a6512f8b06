/*
 * Keeps the watch expressions and matches them to the code and slots on the board. Add and the two
 * recompiling methods all go through Place, which compiles at the stopped program counter, and
 * ShowResults later fetches each row by its slot. A watch can stay in the list uncompiled, so list
 * position and slot may differ.
 */
#include "debug/watch_list.h"

#include <algorithm>

#include "driver/compile_summary.h"
#include "debug/target_registers.h"
#include "debug/window_text.h"
#include "debug/watch_placement.h"

ADDR24 WatchList::NextCodeAddress() const {
  // Watch code is kept like a stack: each watch's code follows the last one's.
  u16 top = gCompileInfo.watchCodeStart != 0 ? gCompileInfo.watchCodeStart : kDefaultWatchCodeStart;
  // The highest end counts, not the last entry's: a waiting watch compiled at a later stop can
  // stand earlier in the list yet have the higher code. A start of 0xCC00 and a length of 0x20
  // give 0xCC20 next.
  for (const Watch& w : watches_)
    if (w.compiled) top = std::max<u16>(top, static_cast<u16>(w.codeStart + w.codeLength));
  return MakeAddr24(0, top);
}

int WatchList::CompiledCount() const {
  return static_cast<int>(std::count_if(watches_.begin(), watches_.end(), [](const Watch& w) { return w.compiled; }));
}

WatchAddResult WatchList::Place(Watch& w, int limit) {
  if (CompiledCount() >= limit) return {WatchAdd::kLimit};
  const u16 start = Addr24Logical(NextCodeAddress());
  const u16 end = gCompileInfo.watchCodeEnd != 0 ? gCompileInfo.watchCodeEnd : kDefaultWatchCodeEnd;
  const WatchPlacement placed = PlaceWatch(w.text, gTargetRegisters.pc, start, end, ports_, ports_);
  switch (placed.outcome) {
    case WatchPlaced::kPlaced: break;
    case WatchPlaced::kNoRoom: return {WatchAdd::kNoRoom};
    case WatchPlaced::kNotCompiled: return {WatchAdd::kNotCompiled, placed.error};
  }
  // The count is taken before this watch is marked compiled, so slots run from 0 in the order of
  // placing; swapping the two lines would shift them by one.
  w.slot = CompiledCount();
  w.compiled = true;
  w.typeText.clear();
  w.codeStart = start;
  w.codeLength = placed.codeLength;
  w.scopeKind = placed.usesFrame ? 1 : 0;
  w.scope = placed.scope;
  WatchAddResult added;
  added.inMain = placed.inMain && placed.usesFrame;
  return added;
}

WatchAddResult WatchList::Add(const std::string& text, int limit) {
  // Counts waiting texts too, while Place counts only compiled watches.
  if (Count() >= limit) return {WatchAdd::kLimit};
  // One text is one watch (a side effect would run twice a stop).
  for (const Watch& other : watches_)
    if (other.text == text) return {WatchAdd::kDuplicate};
  Watch w;
  w.text = text;
  const WatchAddResult added = Place(w, limit);
  // A refused new watch is dropped, not kept as a waiting text.
  if (added.outcome == WatchAdd::kAdded) watches_.push_back(std::move(w));
  return added;
}

std::vector<std::string> WatchList::Texts() const {
  std::vector<std::string> texts;
  for (const Watch& w : watches_) texts.push_back(w.text);
  return texts;
}

bool WatchList::CompileAgain(int limit) {
  comm_.SendDeleteAllWatches();
  // All entries are reset before the first is placed; otherwise the old code ends and slots of
  // later watches would still count.
  for (Watch& w : watches_) w = Watch{w.text};
  const i64 here = ports_.FunctionAt(gTargetRegisters.pc);
  for (Watch& w : watches_)
    if (Place(w, limit).outcome != WatchAdd::kAdded) w.refusedIn = here;
  return CompiledCount() > 0;
}

bool WatchList::CompileWaiting(int limit) {
  const i64 here = ports_.FunctionAt(gTargetRegisters.pc);
  bool placed = false;
  for (Watch& w : watches_) {
    // A compile refused in this function is not tried again at each stop there, only once the
    // program stops in another one.
    if (w.compiled || w.refusedIn == here) continue;
    if (Place(w, limit).outcome == WatchAdd::kAdded) {
      placed = true;
    } else {
      w.refusedIn = here;
    }
  }
  return placed;
}

void WatchList::ShowResults(ADDR24 pc, DebugPane& pane, SourcePositionView& sources) {
  WritePositionHeader(pc, pane, sources);
  for (int i = 0; i < Count() && i < 100; ++i) {
    Watch& w = watches_[static_cast<size_t>(i)];
    // Not compiled at any stop yet, or a function's own name while another
    // function runs: no value.
    if (!w.compiled || (w.scopeKind >= 1 && ports_.FunctionAt(pc) != static_cast<i64>(w.scope))) {
      pane.AppendLine(FormatWatchLine(w.text, w.typeText, "????").c_str());
      continue;
    }
    // Its frame is where the watch code looks only at a statement start.
    if (const char* unknown = w.scopeKind >= 1 ? FrameUnknownText(ports_, pc) : nullptr) {
      pane.AppendLine(FormatWatchLine(w.text, w.typeText, unknown).c_str());
      continue;
    }
    // Asks by slot, not by row, because uncompiled watches take a row but no slot.
    const std::array<u8, kWatchResultSize> row = comm_.GetWatchResult(w.slot);
    WatchResult result;
    std::copy(row.begin(), row.end(), result.begin());
    pane.AppendLine(FormatWatchResultLine(w.text, result, &w.typeText, &w.typeIndex, memory_).c_str());
  }
}

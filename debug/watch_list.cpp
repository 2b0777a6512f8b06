#include "debug/watch_list.h"

#include "driver/compile_summary.h"
#include "debug/target_registers.h"
#include "debug/window_text.h"
#include "debug/watch_placement.h"

ADDR24 WatchList::NextCodeAddress() const {
  // Watch code is kept like a stack: each watch's code follows the last one's.
  if (watches_.empty()) {
    const u16 start = gCompileInfo.watchCodeStart != 0 ? gCompileInfo.watchCodeStart : kDefaultWatchCodeStart;
    return MakeAddr24(0, start);
  }
  const Watch& last = watches_.back();
  return MakeAddr24(0, static_cast<u16>(last.codeStart + last.codeLength));
}

WatchAddResult WatchList::Add(const std::string& text, int limit) {
  if (Count() >= limit) return {WatchAdd::kLimit};
  const u16 start = Addr24Logical(NextCodeAddress());
  const u16 end = gCompileInfo.watchCodeEnd != 0 ? gCompileInfo.watchCodeEnd : kDefaultWatchCodeEnd;
  const WatchPlacement placed = PlaceWatch(text, gTargetRegisters.pc, start, end, ports_, ports_);
  switch (placed.outcome) {
    case WatchPlaced::kPlaced: break;
    case WatchPlaced::kNoRoom: return {WatchAdd::kNoRoom};
    case WatchPlaced::kNotCompiled: return {WatchAdd::kNotCompiled, placed.error};
  }
  Watch w;
  w.text = text;
  w.codeStart = start;
  w.codeLength = placed.codeLength;
  w.scopeKind = placed.usesFrame ? 1 : 0;
  w.scope = placed.scope;
  watches_.push_back(std::move(w));
  WatchAddResult added;
  added.inMain = placed.inMain && placed.usesFrame;
  return added;
}

std::vector<std::string> WatchList::Texts() const {
  std::vector<std::string> texts;
  for (const Watch& w : watches_) texts.push_back(w.text);
  return texts;
}

void WatchList::Forget() { watches_.clear(); }

void WatchList::ShowResults(ADDR24 pc, DebugPane& pane, SourcePositionView& sources) {
  WritePositionHeader(pc, pane, sources);
  for (int i = 0; i < Count() && i < 100; ++i) {
    Watch& w = watches_[static_cast<size_t>(i)];
    // A function's own name means nothing while another function runs.
    if (w.scopeKind >= 1 && ports_.FunctionAt(pc) != static_cast<i64>(w.scope)) {
      pane.AppendLine(FormatWatchLine(w.text, w.typeText, "????").c_str());
      continue;
    }
    // Its frame is where the watch code looks only at a statement start.
    if (w.scopeKind >= 1 && !ports_.FrameKnownAt(pc)) {
      pane.AppendLine(FormatWatchLine(w.text, w.typeText, kWatchMidStatement).c_str());
      continue;
    }
    const std::array<u8, kWatchResultSize> row = comm_.GetWatchResult(i);
    WatchResult result;
    std::copy(row.begin(), row.end(), result.begin());
    if (!w.typed) {
      w.typeText = BuildWatchTypeText(result, &w.typeIndex);
      w.typed = true;
    }
    pane.AppendLine(FormatWatchLine(w.text, w.typeText, FormatWatchValue(w.typeIndex, result, memory_)).c_str());
  }
}

#include "debug/watch_list.h"

#include "driver/compile_summary.h"
#include "debug/target_registers.h"
#include "debug/window_text.h"
#include "support/xerr.h"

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
  const ADDR24 start = NextCodeAddress();
  WatchCode compiled;
  try {
    compiled = CompileWatchExpression(text.c_str(), gTargetRegisters.pc, start);
  } catch (const xErr& e) {
    return {WatchAdd::kNotCompiled, e.Text()};
  }
  const u16 end = gCompileInfo.watchCodeEnd != 0 ? gCompileInfo.watchCodeEnd : kDefaultWatchCodeEnd;
  // The board keeps a watch's length in one byte.
  if (compiled.code.size() > 0xFF || Addr24Logical(start) + compiled.code.size() > static_cast<size_t>(end) + 1u)
    return {WatchAdd::kNoRoom};
  comm_.WriteTargetMemoryAt(start, compiled.code);
  comm_.SendAddWatch(Addr24Bank(start), Addr24Logical(start), static_cast<u8>(compiled.code.size()));
  Watch w;
  w.text = text;
  w.codeStart = Addr24Logical(start);
  w.codeLength = static_cast<u16>(compiled.code.size());
  w.scopeKind = static_cast<i16>(compiled.result - 1);
  w.scope = compiled.scope;
  watches_.push_back(std::move(w));
  WatchAddResult added;
  added.inMain = compiled.inMain && compiled.result > 1;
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
    if (w.scopeKind >= 1 && WatchFunctionAt(pc) != static_cast<i64>(w.scope)) {
      pane.AppendLine(FormatWatchLine(w.text, w.typeText, "????").c_str());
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

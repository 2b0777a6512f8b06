/*
 * Keeps a compile state beside each watch text and turns the board's results into window lines.
 * states_[i] belongs to lists_.watches[i], and texts_ copies the texts so that FollowLists can
 * notice a replaced list; code that changes the list has to change all three. CompileAll starts
 * afresh, CompileWaiting retries refused watches at later stops, and ResultLines reads the
 * results, running the watches first when unrun_ is set.
 */
#include "gui/datamodels/watch_window_model.h"

#include <algorithm>

#include "debug/watch_placement.h"

namespace {
constexpr const char* kUnknown = "????";
}  // namespace

WatchWindowModel::WatchWindowModel(cDebugInfo& lists, WatchCompilerPort& compiler, WatchBoardPort& board,
                                   TargetMemory& memory, u16 areaStart, u16 areaEnd)
    : lists_(lists),
      compiler_(compiler),
      board_(board),
      memory_(memory),
      areaStart_(areaStart),
      areaEnd_(areaEnd),
      codeTop_(areaStart) {
  SyncStates();
}

void WatchWindowModel::SyncStates() {
  states_.assign(lists_.watches.size(), State{});
  texts_ = lists_.watches;
}

void WatchWindowModel::FollowLists() {
  // The file's lists were replaced behind the model's back: texts only again.
  if (texts_ != lists_.watches) Invalidate();
}

bool WatchWindowModel::IsWatch(const std::string& text) const {
  return std::find(lists_.watches.begin(), lists_.watches.end(), text) != lists_.watches.end();
}

bool WatchWindowModel::IsCompiled(int index) const {
  return index >= 0 && index < static_cast<int>(states_.size()) && states_[static_cast<size_t>(index)].compiled;
}

int WatchWindowModel::RegisteredCount() const {
  return static_cast<int>(std::count_if(states_.begin(), states_.end(), [](const State& s) { return s.compiled; }));
}

// The board is not told here; its registrations stay until CompileAll deletes them.
void WatchWindowModel::Invalidate() {
  SyncStates();
  codeTop_ = areaStart_;
  active_ = false;
  evaluateOnce_ = false;
  unrun_ = false;
}

void WatchWindowModel::CompileAll(ADDR24 pc, int limit) {
  // The board has to start empty, because CompileInto numbers slots by the count of compiled
  // states, which SyncStates brings back to 0.
  board_.DeleteAllWatches();
  unrun_ = false;
  evaluateOnce_ = false;
  SyncStates();
  codeTop_ = areaStart_;
  limit_ = limit;
  const i64 here = compiler_.FunctionAt(pc);
  // The limit counts list positions here. refusedIn is stored after CompileInto, which wipes the
  // state it is given.
  for (size_t i = 0; i < states_.size() && static_cast<int>(i) < limit; ++i)
    if (CompileInto(states_[i], lists_.watches[i], pc).outcome != WatchListOutcome::kAdded) states_[i].refusedIn = here;
  active_ = true;
}

bool WatchWindowModel::CompileWaiting(ADDR24 pc) {
  // Comes before the test of active_, since a replaced list makes the model inactive.
  FollowLists();
  if (!active_) return false;
  const i64 here = compiler_.FunctionAt(pc);
  bool compiled = false;
  for (size_t i = 0; i < states_.size() && RegisteredCount() < limit_; ++i) {
    State& s = states_[i];
    // A refused watch is not compiled again at each stop inside the same function, only once pc
    // lies in another.
    if (s.compiled || s.refusedIn == here) continue;
    if (CompileInto(s, lists_.watches[i], pc).outcome == WatchListOutcome::kAdded) {
      compiled = true;
    } else {
      s.refusedIn = here;
    }
  }
  return compiled;
}

void WatchWindowModel::RunWatches() {
  board_.RunWatches();
  unrun_ = false;
}

// Only the registrations are renewed; the code stays where it was compiled. Slots 0 and 2 become 0
// and 1.
void WatchWindowModel::Reregister() {
  board_.DeleteAllWatches();
  int slot = 0;
  for (State& s : states_) {
    if (!s.compiled) continue;
    board_.AddWatch(MakeAddr24(0, s.codeStart), static_cast<u8>(s.codeLength));
    s.slot = slot++;
  }
  unrun_ = true;
}

WatchListResult WatchWindowModel::CompileInto(State& state, const std::string& text, ADDR24 pc) {
  state = State{};
  const WatchPlacement placed = PlaceWatch(text, pc, codeTop_, areaEnd_, compiler_, board_);
  switch (placed.outcome) {
    case WatchPlaced::kPlaced: break;
    case WatchPlaced::kNoRoom: return {WatchListOutcome::kNoRoom, {}};
    case WatchPlaced::kNotCompiled: return {WatchListOutcome::kNotCompiled, placed.error};
  }
  // Counted before compiled is set: the state may already stand in states_ and would count itself.
  state.slot = RegisteredCount();
  state.compiled = true;
  state.codeStart = codeTop_;
  state.codeLength = placed.codeLength;
  state.usesFrame = placed.usesFrame;
  state.scope = placed.scope;
  codeTop_ = static_cast<u16>(codeTop_ + state.codeLength);
  unrun_ = true;
  return {};
}

WatchListResult WatchWindowModel::Add(const std::string& text, ADDR24 pc) {
  FollowLists();
  // At the limit the text does not even reach the history. Past this point it is remembered there,
  // even if it is a duplicate or does not compile.
  if (Count() >= limit_ && active_) return {WatchListOutcome::kLimit, {}};
  auto& history = lists_.cbWatches;
  if (std::find(history.begin(), history.end(), text) == history.end()) history.push_back(text);
  auto& watches = lists_.watches;
  if (IsWatch(text)) return {WatchListOutcome::kDuplicate, {}};
  State state;
  if (active_) {
    WatchListResult result = CompileInto(state, text, pc);
    if (result.outcome != WatchListOutcome::kAdded) return result;
  }
  watches.push_back(text);
  states_.push_back(state);
  texts_ = watches;
  return {};
}

bool WatchWindowModel::DeleteNewest() {
  FollowLists();
  if (states_.empty()) return false;
  const State last = states_.back();
  states_.pop_back();
  lists_.watches.pop_back();
  texts_.pop_back();
  if (!last.compiled) return true;
  // The code area is a stack: the deleted watch's own start is its top again
  // (code compiled after it at a later stop keeps its place).
  if (static_cast<u16>(last.codeStart + last.codeLength) == codeTop_) codeTop_ = last.codeStart;
  // The count no longer includes the deleted watch, so it equals the board's last slot. If B of A,
  // B, C was refused first and compiled later, A, C, B hold slots 0, 1, 2; deleting C compares 1
  // with 2 and registers A and B again as 0 and 1.
  if (last.slot == RegisteredCount()) {
    board_.DeleteWatch(static_cast<u16>(last.slot));
  } else {
    // Its slot is not the board's last: the others are registered afresh.
    Reregister();
  }
  return true;
}

WatchListResult WatchWindowModel::EvaluateOnce(const std::string& text, ADDR24 pc) {
  FollowLists();
  auto& watches = lists_.watches;
  if (IsWatch(text)) {
    // A watch already: its value comes with the others.
    if (active_) RunWatches();
    return {WatchListOutcome::kDuplicate, {}};
  }
  // Unlike in Add, the text goes to the front and before the checks, so it is kept even when
  // nothing can run.
  lists_.cbWatches.insert(lists_.cbWatches.begin(), text);
  if (!active_) return {WatchListOutcome::kNotCompiled, {}};
  if (Count() >= limit_) return {WatchListOutcome::kLimit, {}};
  State state;
  WatchListResult result = CompileInto(state, text, pc);
  if (result.outcome != WatchListOutcome::kAdded) return result;
  watches.push_back(text);
  states_.push_back(state);
  texts_ = watches;
  RunWatches();
  evaluateOnce_ = true;
  return {};
}

std::vector<std::string> WatchWindowModel::ResultLines(ADDR24 pc) {
  FollowLists();
  std::vector<std::string> lines;
  if (unrun_ && active_ && RegisteredCount() > 0) RunWatches();
  const i64 function = compiler_.FunctionAt(pc);
  for (int i = 0; i < Count() && i < kShownWatches; ++i) {
    State& s = states_[static_cast<size_t>(i)];
    const std::string& text = lists_.watches[static_cast<size_t>(i)];
    // A function's own names mean nothing while another function runs.
    if (!s.compiled || (s.usesFrame && function != static_cast<i64>(s.scope))) {
      lines.push_back(FormatWatchLine(text, s.typeText, kUnknown));
      continue;
    }
    // Its frame is where the watch code looks only at a statement start.
    if (const char* unknown = s.usesFrame ? FrameUnknownText(compiler_, pc) : nullptr) {
      lines.push_back(FormatWatchLine(text, s.typeText, unknown));
      continue;
    }
    // Results are found by slot, not by list position, because watches can be compiled out of list
    // order. The type text kept here also serves later lines that have no value.
    lines.push_back(FormatWatchResultLine(text, board_.Result(s.slot), &s.typeText, &s.typeIndex, memory_));
  }
  if (evaluateOnce_) {
    // The removal waits until the lines are formatted, since it takes the watch's state and
    // registration away.
    evaluateOnce_ = false;
    DeleteNewest();
  }
  return lines;
}

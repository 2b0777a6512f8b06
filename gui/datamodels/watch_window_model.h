// The watch window's lists: the watches of the debugged source file and the
// history of the expressions typed into the watch dialog (both kept as texts
// in the file's debug info, which the watch file saves). While the debugger
// runs the watches are compiled into the board's watch code area, one after
// the other like a stack, and registered there in order; the board sends a
// result per registered watch at every stop.
//
// A watch that cannot be compiled at the stop (or lies beyond the board's
// limit) stays in the list as a text and shows ????; it is never deleted
// from the list but by the user.
#pragma once

#include <string>
#include <vector>

#include "debug/watch_ports.h"
#include "gui/editor/watch_file.h"

class TargetMemory;

enum class WatchListOutcome : u8 {
  kAdded,
  kDuplicate,    // a watch with that text exists: nothing added
  kLimit,        // the board takes no more watches
  kNoRoom,       // the code does not fit the watch code area (or is longer than 255 bytes)
  kNotCompiled,  // the error text says why
};

struct WatchListResult {
  WatchListOutcome outcome = WatchListOutcome::kAdded;
  std::string error;
};

class WatchWindowModel {
 public:
  static constexpr int kShownWatches = 100;

  // The code area [areaStart, areaEnd] (logical addresses, bank 0).
  WatchWindowModel(cDebugInfo& lists, WatchCompilerPort& compiler, WatchBoardPort& board, TargetMemory& memory,
                   u16 areaStart, u16 areaEnd);

  // The window opens or the program stops with the lists inactive: the board
  // forgets every watch and the first `limit` watches are compiled at pc, in
  // order; a refused one is skipped without a message (CompileWaiting tries
  // it again).
  void CompileAll(ADDR24 pc, int limit);
  // A stop at pc with the lists active: the watches kept as texts (refused
  // at the stops before, a function's locals) are compiled here, after the
  // others, unless they were refused in this function already. True when
  // one was.
  bool CompileWaiting(ADDR24 pc);
  // Asks the board to run the watches (the results come before it returns).
  void RunWatches();
  // The program was built again or the board reset: the watches are texts
  // again (compiled at the next CompileAll). So are they when the file's
  // lists were replaced by others (the model notices it itself).
  void Invalidate();
  bool active() const { return active_; }

  // The dialog's Add: the text joins the history when new there, and the
  // watches when new there, compiled at pc while the lists are active.
  WatchListResult Add(const std::string& text, ADDR24 pc);
  // The dialog's Delete: the newest watch goes; the board's watch code area
  // gets its code's room back. False when there is none.
  bool DeleteNewest();
  // The dialog's OK with a new text: it heads the history, is compiled as the
  // newest watch, run once and removed after the next results are shown. A
  // text that is a watch already only runs the watches (kDuplicate); while
  // the lists are inactive nothing runs (kNotCompiled without a text).
  WatchListResult EvaluateOnce(const std::string& text, ADDR24 pc);

  // The window's lines at a stop at pc (after the position header). A watch
  // compiled since the board last ran them has no result yet: the board runs
  // them first, so that no line shows another watch's or an earlier
  // program's value.
  std::vector<std::string> ResultLines(ADDR24 pc);

  int Count() const { return static_cast<int>(lists_.watches.size()); }
  // The watches' texts, oldest first.
  const std::vector<std::string>& texts() const { return lists_.watches; }
  bool IsWatch(const std::string& text) const;
  const std::vector<std::string>& history() const { return lists_.cbWatches; }
  // Where the next watch's code goes.
  ADDR24 CodeTop() const { return MakeAddr24(0, codeTop_); }
  bool IsCompiled(int index) const;

 private:
  struct State {
    bool compiled = false;
    int slot = -1;
    u16 codeStart = 0;
    u16 codeLength = 0;
    bool usesFrame = false;
    ADDR24 scope = 0;
    std::string typeText;  // from the first result after the compile
    u16 typeIndex = 0;
    i64 refusedIn = kNoFunction;  // the function at the stop where it was last refused
  };
  static constexpr i64 kNoFunction = -2;
  WatchListResult CompileInto(State& state, const std::string& text, ADDR24 pc);
  // The board's slots again in the order of the list (after a delete of a
  // watch whose slot was not the last).
  void Reregister();
  void SyncStates();
  void FollowLists();
  int RegisteredCount() const;

  cDebugInfo& lists_;
  WatchCompilerPort& compiler_;
  WatchBoardPort& board_;
  TargetMemory& memory_;
  u16 areaStart_;
  u16 areaEnd_;
  u16 codeTop_;
  int limit_ = 0;
  bool active_ = false;
  bool evaluateOnce_ = false;
  // A watch was compiled or the slots changed since the board last ran them.
  bool unrun_ = false;
  std::vector<State> states_;
  std::vector<std::string> texts_;  // the watches the states belong to
};

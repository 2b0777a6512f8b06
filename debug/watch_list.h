// The watches of a debug session: each expression compiled into the board's
// watch code area, registered there in order, and shown in the watch window
// with the results the board sends.
#pragma once

#include <string>
#include <vector>

#include "debug/debug_pane.h"
#include "debug/link_watch_ports.h"
#include "debug/watch_format.h"
#include "link/target_comm.h"

// The watch code area when the BIOS declares none.
inline constexpr u16 kDefaultWatchCodeStart = 0xCC00;
inline constexpr u16 kDefaultWatchCodeEnd = 0xCDFF;

enum class WatchAdd : u8 {
  kAdded,
  kLimit,        // the board takes no more watches
  kDuplicate,    // a watch has the same text
  kNoRoom,       // the watch code area is full
  kNotCompiled,  // the error text says why
};

struct WatchAddResult {
  WatchAdd outcome = WatchAdd::kAdded;
  std::string error;  // kNotCompiled: the compiler's text
  bool inMain = false;  // compiled in main's scope: the stop lies in no debug function
};

class WatchList {
 public:
  WatchList(TargetComm& comm, TargetMemory& memory) : comm_(comm), memory_(memory) {}

  // Compiles the expression in the scope of the stop into the code after the
  // last watch's, writes and registers it; or why not (nothing sent or kept
  // then). limit: the board's number of watches.
  WatchAddResult Add(const std::string& text, int limit);
  int Count() const { return static_cast<int>(watches_.size()); }
  std::vector<std::string> Texts() const;
  // The program started again (its start cleared the watch code area): the
  // board forgets every watch, and each is compiled again at the stop and
  // registered in order. One that does not compile there stays a text that
  // shows ???? until a stop where it does (CompileWaiting). True when one
  // compiled (its result needs a run).
  bool CompileAgain(int limit);
  // At a stop in another function than the one where they were last
  // refused: the watches kept as texts are compiled there and registered
  // after the others. True when one was (its result needs a run).
  bool CompileWaiting(int limit);

  // The window's text at a stop: the position header, then one line a watch
  // with the results the board sent last.
  void ShowResults(ADDR24 pc, DebugPane& pane, SourcePositionView& sources);

 private:
  struct Watch {
    std::string text;
    std::string typeText;  // from the first finished result after the compile
    u16 typeIndex = 0;
    u16 codeStart = 0;
    u16 codeLength = 0;
    i16 scopeKind = 0;  // 1: a function's own name
    ADDR24 scope = 0;   // that function's code start
    bool compiled = false;
    int slot = -1;       // the board's slot of its code
    i64 refusedIn = -2;  // the function at the stop where it was last refused (-2: none)
  };
  ADDR24 NextCodeAddress() const;
  int CompiledCount() const;
  // Compiles the watch at the stop into the next code and slot.
  WatchAddResult Place(Watch& w, int limit);

  TargetComm& comm_;
  TargetMemory& memory_;
  LinkWatchPorts ports_{comm_};
  std::vector<Watch> watches_;
};

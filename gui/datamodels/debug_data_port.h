// What the watch, stdio and memory dump windows need of the debug session
// they show: the board's memory, the watch seams, the stop's program counter
// and the key count the board's standard input waits for. The desktop
// program's debug session answers it; tests answer it with fakes.
#pragma once

#include <functional>

#include "debug/debug_pane.h"
#include "debug/target_memory.h"
#include "debug/watch_ports.h"
#include "gui/editor/watch_file.h"
#include "platform/types.h"
#include "support/addr24.h"

class DebugDataPort {
 public:
  virtual ~DebugDataPort() = default;

  virtual TargetMemory& Memory() = 0;
  // Where a code address lies in the source (the position header).
  virtual SourcePositionView& Sources() = 0;
  // Where the program stopped.
  virtual ADDR24 Pc() = 0;

  // The board runs watch expressions, and how many.
  virtual bool WatchesEnabled() = 0;
  virtual int WatchLimit() = 0;
  // The board's watch code area (logical addresses, bank 0).
  virtual u16 WatchAreaStart() = 0;
  virtual u16 WatchAreaEnd() = 0;
  virtual WatchCompilerPort& WatchCompiler() = 0;
  virtual WatchBoardPort& WatchBoard() = 0;
  // The board sends the watches' results at every stop (while the watch
  // window is open).
  virtual void SendWatchResultsAtStops(bool on) = 0;
  // The watch lists of the debugged file (its watch file keeps them).
  virtual cDebugInfo& WatchLists() = 0;

  // Tells the board how many keys wait in the stdio window's queue.
  virtual void SendKeyCount(u8 count) = 0;
  // The board's flash memory in bytes (the whole-flash dump).
  virtual u32 FlashSize() = 0;

  // Runs what the windows ask of the board: a link failure ends the session
  // as the debugger's own requests do (its notice given); false then.
  virtual bool Request(const std::function<void()>& request) = 0;
};

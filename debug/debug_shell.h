// What the debugger core needs of the main window and the stdio window: the
// debug state and interrupt priority shown, and the program's console.
#pragma once

#include <span>

#include "platform/types.h"
#include "support/addr24.h"

// The debug session: none (idle), the target stopped under the debugger, or
// the target's program running.
enum class DebugState : int { kNone = 0, kIdle = kNone, kStopped = 1, kRunning = 2 };

class DebugShell {
 public:
  virtual ~DebugShell() = default;
  virtual void ShowDebugState(DebugState state) = 0;
  // Shows the debug state again when it changed.
  virtual void RefreshDebugState() = 0;
  virtual void ShowInterruptPriority(u8 ip) = 0;
  // Closes the stdio input file; the output log starts again at its next write.
  virtual void ResetStdio() = 0;
  virtual void StdioPutText(std::span<const u8> text) = 0;
  // One key the user typed for the program; false when none is queued.
  virtual bool StdioGetChar(u8* key) = 0;
  // The watch window's results at a stop (when it exists).
  virtual void RefreshWatches(ADDR24 pc) = 0;
};

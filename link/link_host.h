// What a link needs from the program's main thread: a clock, a queue of tasks
// that the main thread runs, and a way to wait for the next one. Every packet
// handler and every request runs on the main thread; the reader threads only
// post tasks. The desktop program implements this over its event loop; tests
// and the stage tool use the headless host.
#pragma once

#include <functional>

#include "platform/types.h"

class LinkHost {
 public:
  virtual ~LinkHost() = default;

  // Milliseconds of the host's monotonic clock.
  virtual i64 NowMs() = 0;
  // Any thread: queue task for the main thread. owner tags it so that the
  // owner can discard what is still queued when it goes away.
  virtual void Post(const void* owner, std::function<void()> task) = 0;
  // Main thread: runs the queued tasks; when none is queued, waits until one
  // is or until deadlineMs has come. Tasks may pump again (nested waits).
  virtual void Pump(i64 deadlineMs) = 0;
  // Main thread: drops the queued tasks of owner.
  virtual void Discard(const void* owner) = 0;
  // The program is quitting: every wait of a link ends with kLinkErrQuit. The
  // request stays set, so outer waits see it too.
  virtual bool QuitRequested() = 0;
};

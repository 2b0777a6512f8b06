// What the compiler input tells the rest of the system while it reads: the
// progress line, the debug-point files of the build driver and the map
// file's macro list. The default host does nothing.
#pragma once

#include "platform/types.h"

class CompileHost {
 public:
  virtual ~CompileHost() = default;
  // False when status lines go nowhere: the input then does not format them.
  virtual bool ShowsStatusLines() const { return false; }
  virtual void StatusLine(int /*flags*/, const char* /*text*/) {}
  virtual void BeginDebugPointFile(const char* /*name*/, u16 /*line*/, u16 /*column*/) {}
  virtual void EndDebugPointFile(u16 /*line*/, u16 /*column*/) {}
  virtual void AddMacroEntry(const char* /*name*/) {}
};

CompileHost& Host();
// Installs a host (null: the default one).
void SetCompileHost(CompileHost* host);

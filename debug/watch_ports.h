// What a watch list needs of the compiler and of the board: the link's answer
// them (link_watch_ports.h), tests answer them with fakes.
#pragma once

#include <string>
#include <vector>

#include "debug/watch_format.h"
#include "platform/types.h"
#include "support/addr24.h"

struct CompiledWatchCode {
  std::vector<u8> code;
  bool usesFrame = false;  // the value depends on the frame of the function at scope
  ADDR24 scope = 0;
  bool inMain = false;  // the stop lies in no debug function: compiled in main's scope
};

class WatchCompilerPort {
 public:
  virtual ~WatchCompilerPort() = default;
  // The code of the expression, compiled in the scope of the code at pc, to
  // run at codeStart; an xErr with the compiler's text when it is refused.
  virtual CompiledWatchCode Compile(const std::string& expression, ADDR24 pc, ADDR24 codeStart) = 0;
  // The code start of the debug function that holds pc, or -1.
  virtual i64 FunctionAt(ADDR24 pc) = 0;
  // pc starts a statement: the stack holds the function's frame as the watch
  // code reads it. Between statement starts it may hold pushed operands, a
  // return address or a frame being built or torn down.
  virtual bool FrameKnownAt(ADDR24 pc) = 0;
  // pc lies in code that runs on a stack of its own (a slice's body): the
  // function's frame is elsewhere.
  virtual bool OtherStackAt(ADDR24) { return false; }
};

// What a watch that reads the frame of the function shows at a stop at pc
// where the frame is not known; null where it is.
const char* FrameUnknownText(WatchCompilerPort& compiler, ADDR24 pc);

class WatchBoardPort {
 public:
  virtual ~WatchBoardPort() = default;
  virtual void WriteCode(ADDR24 start, const std::vector<u8>& code) = 0;
  // Registers the code in the next slot.
  virtual void AddWatch(ADDR24 start, u8 length) = 0;
  virtual void DeleteWatch(u16 slot) = 0;
  virtual void DeleteAllWatches() = 0;
  virtual void RunWatches() = 0;
  virtual WatchResult Result(int slot) = 0;
};

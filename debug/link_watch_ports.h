// The watch lists' ports over the program's compiler and the target link.
#pragma once

#include "debug/watch_ports.h"

// Joins both watch ports in one object, so the compiler's answers and the board's requests come
// from the same place. It keeps only a reference to the link, which must therefore outlive it, and
// holds no watch state itself.
class TargetComm;

class LinkWatchPorts : public WatchCompilerPort, public WatchBoardPort {
 public:
  explicit LinkWatchPorts(TargetComm& comm) : comm_(comm) {}

  CompiledWatchCode Compile(const std::string& expression, ADDR24 pc, ADDR24 codeStart) override;
  i64 FunctionAt(ADDR24 pc) override;
  bool FrameKnownAt(ADDR24 pc) override;
  bool OtherStackAt(ADDR24 pc) override;
  void WriteCode(ADDR24 start, const std::vector<u8>& code) override;
  void AddWatch(ADDR24 start, u8 length) override;
  void DeleteWatch(u16 slot) override;
  void DeleteAllWatches() override;
  void RunWatches() override;
  WatchResult Result(int slot) override;

 private:
  TargetComm& comm_;
};

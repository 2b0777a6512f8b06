// The watch, stdio and memory dump windows' port over the desktop's debug
// session: the board of the session open now, its watches through the link,
// and watch lists of the port's own, taken from the debugged file when the
// session begins and given back when it ends (so that closing the file's
// editor meanwhile leaves nothing dangling).
#pragma once

#include <memory>

#include "debug/link_watch_ports.h"
#include "gui/datamodels/debug_data_port.h"

class DesktopDebugger;

class SessionDataPort : public DebugDataPort, private WatchBoardPort {
 public:
  explicit SessionDataPort(DesktopDebugger& debugger);
  ~SessionDataPort() override;

  // A session began; the lists start as the debugged file's.
  void Begin(const cDebugInfo& fileLists);
  // It ended: no board any more.
  void End();
  bool begun() const { return ports_ != nullptr; }

  // DebugDataPort
  TargetMemory& Memory() override;
  SourcePositionView& Sources() override;
  ADDR24 Pc() override;
  bool WatchesEnabled() override;
  int WatchLimit() override;
  u16 WatchAreaStart() override;
  u16 WatchAreaEnd() override;
  WatchCompilerPort& WatchCompiler() override { return *ports_; }
  WatchBoardPort& WatchBoard() override { return *this; }
  void SendWatchResultsAtStops(bool on) override;
  cDebugInfo& WatchLists() override { return lists_; }
  void SendKeyCount(u8 count) override;
  u32 FlashSize() override;
  bool Request(const std::function<void()>& request) override;

 private:
  // WatchBoardPort: the link's, but a run of the watches waits for their
  // results.
  void WriteCode(ADDR24 start, const std::vector<u8>& code) override { ports_->WriteCode(start, code); }
  void AddWatch(ADDR24 start, u8 length) override { ports_->AddWatch(start, length); }
  void DeleteWatch(u16 slot) override { ports_->DeleteWatch(slot); }
  void DeleteAllWatches() override { ports_->DeleteAllWatches(); }
  void RunWatches() override;
  WatchResult Result(int slot) override { return ports_->Result(slot); }

  DesktopDebugger& debugger_;
  std::unique_ptr<LinkWatchPorts> ports_;
  cDebugInfo lists_;
};

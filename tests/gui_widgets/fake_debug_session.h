// A stopped board for the data windows' tests, as their debug session port
// gives it: bytes that follow their address, watches whose value is 100
// times the stop plus their slot ("nothing" is refused), and what the
// board was told.
#pragma once

#include <string>
#include <vector>

#include "gui/datamodels/debug_data_port.h"
#include "support/xerr.h"

inline u8 FakeByteAt(u32 physical) { return static_cast<u8>(physical * 3 + (physical >> 8)); }

class FakeSession : public DebugDataPort, public TargetMemory, public SourcePositionView,
                    public WatchCompilerPort, public WatchBoardPort {
 public:
  // TargetMemory
  void ReadLogical(ADDR24 address, u8* out, int count) override {
    FailWhenTheLinkDoes();
    for (int i = 0; i < count; ++i) out[i] = FakeByteAt(Addr24ToPhysical(address) + static_cast<u32>(i));
  }
  void ReadPhysical(u32 address, u8* out, int count) override {
    FailWhenTheLinkDoes();
    for (int i = 0; i < count; ++i) out[i] = FakeByteAt(address + static_cast<u32>(i));
  }
  // SourcePositionView
  bool ScreenPosition(u32, int* line, int* column) override {
    *line = stop + 10;
    *column = 1;
    return true;
  }
  // WatchCompilerPort
  CompiledWatchCode Compile(const std::string& text, ADDR24, ADDR24) override {
    if (text == "nothing") throw xWatch("Unknown name 'nothing'.", __FILE__, __LINE__);
    CompiledWatchCode code;
    code.code.assign(6, 0xC9);
    return code;
  }
  i64 FunctionAt(ADDR24) override { return 0x1000; }
  bool FrameKnownAt(ADDR24) override { return true; }
  // WatchBoardPort
  void WriteCode(ADDR24, const std::vector<u8>&) override {}
  void AddWatch(ADDR24 start, u8) override {
    FailWhenTheLinkDoes();
    ++registered;
    log.push_back("add " + std::to_string(Addr24Logical(start)));
  }
  void DeleteWatch(u16 slot) override {
    FailWhenTheLinkDoes();
    --registered;
    log.push_back("delete " + std::to_string(slot));
  }
  void DeleteAllWatches() override {
    registered = 0;
    log.push_back("delete all");
  }
  void RunWatches() override {
    ++runs;
    log.push_back("run");
  }
  WatchResult Result(int slot) override {
    WatchResult result{};
    result[1] = 2;  // int
    const int value = 100 * stop + slot;
    result[6] = static_cast<u8>(value);
    result[7] = static_cast<u8>(value >> 8);
    return result;
  }
  // DebugDataPort
  TargetMemory& Memory() override { return *this; }
  SourcePositionView& Sources() override { return *this; }
  ADDR24 Pc() override { return 0x1010; }
  bool WatchesEnabled() override { return true; }
  int WatchLimit() override { return 4; }
  u16 WatchAreaStart() override { return 0xCC00; }
  u16 WatchAreaEnd() override { return 0xCDFF; }
  WatchCompilerPort& WatchCompiler() override { return *this; }
  WatchBoardPort& WatchBoard() override { return *this; }
  void SendWatchResultsAtStops(bool on) override { resultsAtStops = on; }
  cDebugInfo& WatchLists() override { return lists; }
  void SendKeyCount(u8 count) override { counts.push_back(count); }
  u32 FlashSize() override { return 0x40000; }
  bool Request(const std::function<void()>& request) override {
    try {
      request();
      return true;
    } catch (const xTCErr&) {
      ++linkFailures;
      return false;
    }
  }

  cDebugInfo lists;
  int stop = 1;
  int registered = 0;
  int runs = 0;
  bool resultsAtStops = false;
  std::vector<int> counts;
  std::vector<std::string> log;  // what the board was told of the watches
  bool linkFails = false;        // reading memory, adding or deleting a watch fails the link
  int linkFailures = 0;          // requests that ended so

 private:
  void FailWhenTheLinkDoes() const {
    if (linkFails) throw xTCErr(5185, __FILE__, __LINE__);  // a damaged frame
  }
};


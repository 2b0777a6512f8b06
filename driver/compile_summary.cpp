/*
 * Holds the summary of the current build and turns it into the fixed 84-byte record, field by
 * field, so that host padding and byte order do not reach the image. The summary and the xdata
 * base are cleared together by the session reset registered here.
 */
#include "driver/compile_summary.h"

#include "platform/clock.h"
#include "support/session_reset.h"

CompileInfo gCompileInfo;
u32 gFlashXdataBase = 0;

namespace {

class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::array<u8, kCompileInfoBytes>& out) : out_(out) {}
  void Put(u32 value, int width) {
    // Low byte first: 0x1234 with width 2 stores 0x34, then 0x12. at_ carries on to the next
    // field.
    for (int i = 0; i < width; ++i) out_[at_++] = static_cast<u8>(value >> (8 * i));
  }

 private:
  std::array<u8, kCompileInfoBytes>& out_;
  int at_ = 0;
};

void ResetSummary() {
  gCompileInfo = CompileInfo{};
  gFlashXdataBase = 0;
}

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "compile summary", ResetSummary);

}  // namespace

std::array<u8, kCompileInfoBytes> EncodeCompileInfo(const CompileInfo& info) {
  // The zeroed array supplies the tail: 8 x 4 + 10 x 2 + 5 x 4 = 72 bytes are written, so bytes 72
  // to 83 stay zero.
  std::array<u8, kCompileInfoBytes> out{};
  LittleEndianWriter w(out);
  for (u32 v : {info.rootCodeStart, info.rootCodeEnd, info.xmemCodeStart, info.xmemCodeEnd, info.rootDataTop,
                info.rootDataBottom, info.xdataStart, info.xdataEnd})
    w.Put(v, 4);
  for (u16 v : {info.auxStackStart, info.auxStackEnd, info.stackStart, info.stackEnd, info.freeStart, info.freeEnd,
                info.heapStart, info.heapEnd, info.watchCodeStart, info.watchCodeEnd})
    w.Put(v, 2);
  for (u32 v : {info.linesCompiled, info.startTime, info.endTime, info.firstCounter, info.secondCounter}) w.Put(v, 4);
  return out;
}

u32 (*gSummaryClockHook)() = nullptr;

u32 SummaryTime(bool includeTimeStamp) {
  if (!includeTimeStamp) return 0xFFFFFFFFu;
  return gSummaryClockHook != nullptr ? gSummaryClockHook() : static_cast<u32>(NowMs());
}

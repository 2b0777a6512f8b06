/*
 * Flattens the compile summary into a fixed byte layout, in which the order of the put calls alone
 * decides each field's offset.
 */
#include "image/compile_info.h"

#include "support/session_reset.h"

CompileInfo gCompileInfo;

std::array<u8, kCompileInfoSize> SerializeCompileInfo(const CompileInfo& info) {
  // The fields take 32 + 20 + 12 = 64 bytes; the zeroed array supplies the other 20.
  std::array<u8, kCompileInfoSize> out{};
  int at = 0;
  // Writes the low byte first: 0xD000 with width 2 becomes 00 D0.
  auto put = [&](u32 value, int width) {
    for (int i = 0; i < width; ++i) out[static_cast<size_t>(at++)] = static_cast<u8>(value >> (8 * i));
  };
  for (ADDR24 a : {info.rootCodeStart, info.rootCodeEnd, info.xmemCodeStart, info.xmemCodeEnd, info.rootDataTop,
                   info.rootDataBottom, info.xdataStart, info.xdataEnd})
    put(a, 4);
  for (u16 w : {info.auxStackStart, info.auxStackEndPlus1, info.stackStart, info.stackEnd, info.freeStart,
                info.freeEnd, info.heapStart, info.heapEnd, info.watchCodeStart, info.watchCodeEnd})
    put(w, 2);
  put(info.linesCompiled, 4);
  put(info.startTime, 4);
  put(info.endTime, 4);
  return out;
}

namespace {
const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/compile_info",
                          [] { gCompileInfo = CompileInfo{}; });
}  // namespace

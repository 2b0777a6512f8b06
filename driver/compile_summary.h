// The compile summary: what a build compiled and where, shown by the
// information dialog, written into the map file and copied whole into the
// program's start-up code as its parameter block, so its byte layout is part
// of the image.
#pragma once

#include <array>

#include "codegen/memory_config.h"  // gFlashCodeLimit
#include "platform/types.h"

struct CompileInfo {
  u32 rootCodeStart = 0;
  u32 rootCodeEnd = 0;
  u32 xmemCodeStart = 0;
  u32 xmemCodeEnd = 0;
  u32 rootDataTop = 0;
  u32 rootDataBottom = 0;
  u32 xdataStart = 0;
  u32 xdataEnd = 0;
  u16 auxStackStart = 0;
  u16 auxStackEnd = 0;  // one past the last byte
  u16 stackStart = 0;
  u16 stackEnd = 0;
  u16 freeStart = 0;
  u16 freeEnd = 0;
  u16 heapStart = 0;
  u16 heapEnd = 0;
  u16 watchCodeStart = 0;
  u16 watchCodeEnd = 0;
  u32 linesCompiled = 0;
  u32 startTime = 0;
  u32 endTime = 0;
  // Two counters at offsets 64 and 68 that no build writes (the information
  // dialog shows them).
  u32 firstCounter = 0;
  u32 secondCounter = 0;
};

inline constexpr int kCompileInfoBytes = 84;

// The record as the image holds it: little-endian, the two counters, then 12
// bytes of zero.
std::array<u8, kCompileInfoBytes> EncodeCompileInfo(const CompileInfo& info);

extern CompileInfo gCompileInfo;

// Kept beside the summary for a flash image: the base of its xdata
// ((rams + logx - logr) x 4096). The cap on its code addresses, gFlashCodeLimit
// ((roms + romx) x 4096), is the memory configuration's.
extern u32 gFlashXdataBase;

// The time stamp of a build's start and end: the tick count in ms (from the
// clock hook when one is set), or all ones when the time stamp option is off.
u32 SummaryTime(bool includeTimeStamp);
extern u32 (*gSummaryClockHook)();

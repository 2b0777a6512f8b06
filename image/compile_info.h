// The compile summary: code, data and stack bounds of a build. Its 84-byte
// little-endian form is the program's parameter block prog_param in the
// start-up code, so the layout is part of the image.
#pragma once

#include <array>

#include "platform/types.h"
#include "support/addr24.h"

struct CompileInfo {
  ADDR24 rootCodeStart = 0;
  ADDR24 rootCodeEnd = 0;
  ADDR24 xmemCodeStart = 0;
  ADDR24 xmemCodeEnd = 0;
  ADDR24 rootDataTop = 0;
  ADDR24 rootDataBottom = 0;
  ADDR24 xdataStart = 0;
  ADDR24 xdataEnd = 0;
  u16 auxStackStart = 0;
  u16 auxStackEndPlus1 = 0;
  u16 stackStart = 0xD000;
  u16 stackEnd = 0xDFFF;
  u16 freeStart = 0;
  u16 freeEnd = 0;
  u16 heapStart = 0;
  u16 heapEnd = 0;
  u16 watchCodeStart = 0;
  u16 watchCodeEnd = 0;
  u32 linesCompiled = 0;
  u32 startTime = 0;
  u32 endTime = 0;
};

inline constexpr int kCompileInfoSize = 84;

// The record as the image holds it; bytes 64 to 83 are zero.
std::array<u8, kCompileInfoSize> SerializeCompileInfo(const CompileInfo& info);

extern CompileInfo gCompileInfo;

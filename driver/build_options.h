// The options of the environment that a build reads: the four memory-layout
// bounds, the layout choice for a DLP file, the time stamp and the padding
// of a "BIN" image. The application shell fills them from its settings.
#pragma once

#include "platform/types.h"

struct BuildOptions {
  u32 rootCodeTop = 0;      // 0: no bound
  u32 rootDataBottom = 0;
  u32 xmemCodeTop = 0;
  u32 xmemDataBottom = 0;
  bool layoutChoice = false;
  bool includeTimeStamp = true;
  bool assumeQuendleCpu = false;  // the start-up code enters main through dkInitDebug and premain
  bool zeroPadBinFile = true;
};

extern BuildOptions gBuildOptions;

// The options of the environment that a build reads: the four memory-layout
// bounds, the layout choice for a DLP file, the time stamp and the padding
// of a "BIN" image, and the names of the installed files a build takes when
// the project names none. The application shell fills them from its settings.
#pragma once

#include <string>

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
  // The library every program's prologue uses (not the BIOS's).
  std::string defaultHeader = "default.h";
  // The library directory file, looked for in the current folder, then in
  // the program's.
  std::string libraryDirectory = "Lib.dir";
  // The BIOS source in the program's bios folder.
  std::string biosName = "QuendleBios.c";
};

extern BuildOptions gBuildOptions;

// What the current build produces (load flags) and what kind of compile runs.
#pragma once

#include "platform/types.h"

// Load flags: 0x01 image for flash (clear: for RAM), 0x02 also the DLP file,
// 0x10 the listing and the image files, 0x20 download to the board.
extern u8 gLoadFlags;
// 0 a full build, 1 a watch-expression compile, 2 the body of a watch
// expression compiled into the watch cache.
extern i16 gCompileKind;
// 1 (the default) when the pilot BIOS is loaded again before the program;
// the board's flash type decides.
extern u8 gFlashReloadFlag;

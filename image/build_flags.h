// What the current build produces (load flags) and what kind of compile runs.
#pragma once

#include "platform/types.h"

// Load flags: 0x01 files, 0x02 RAM image, 0x10 listing and images, 0x20 board.
extern u8 gLoadFlags;
// 0 a full build, 1 the BIOS for its symbols, 2 a watch body.
extern i16 gCompileKind;
// 1 (the default) when the pilot BIOS is loaded again before the program;
// the board's flash type decides.
extern u8 gFlashReloadFlag;

// What the current build produces (load flags) and what kind of compile runs.
#pragma once

#include "platform/types.h"

// The bits of the load flags: what a build produces.
enum LoadFlag : u8 {
  kLoadFlash = 0x01,    // the image is for flash (clear: for RAM)
  kLoadDlp = 0x02,      // also the DLP file
  kLoadListing = 0x10,  // the listing and the image files
  kLoadBoard = 0x20,    // download to the board
};
// The load flags of the current build, LoadFlag bits.
extern u8 gLoadFlags;

enum class CompileKind : i16 {
  kFullBuild = 0,  // a program or BIOS build
  kWatch = 1,      // a watch expression compile: its text from the editor, its reports thrown
  kWatchBody = 2,  // the body of a watch expression, compiled into the watch cache
};
extern CompileKind gCompileKind;
// A watch expression (or its body) is compiled rather than a full build.
inline bool IsWatchCompile() { return gCompileKind != CompileKind::kFullBuild; }
// 1 (the default) when the pilot BIOS is loaded again before the program;
// the board's flash type decides.
extern u8 gFlashReloadFlag;

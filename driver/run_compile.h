// One compile: the emit caches and the memory layout set up, the program text
// chosen, the unit compiled with the libraries it pulls in, the caches
// flushed, the summary filled and the unresolved names reported.
#pragma once

#include <string>

#include "image/build_flags.h"
#include "platform/types.h"
#include "support/addr24.h"

// Bits of the compile flags.
enum : u8 {
  kCompileFlagWatch = 0x01,
  kCompileFlagIndexChecks = 0x02,
  kCompileFlagPointerChecks = 0x04,
  kCompileFlagStackChecks = 0x08,
  kCompileFlagOptimiseSize = 0x10,
  kCompileFlagSeriousWarnings = 0x20,
  kCompileFlagTrivialWarnings = 0x40,
};

// The compile flags from the parameter file's check, size and warning values.
u8 CompileFlagsFromConfig();

// 0 when the compile was stopped (too many errors, or the listing could not
// be created); otherwise the stack-variable use count + 1. The watch code
// start is not used by the compile.
i16 RunCompile(ADDR24 rootCodeStart, ADDR24 rootDataStart, ADDR24 watchCodeStart, ADDR24 watchDataStart,
               u8 compileFlags);

// The address of main (biosmain in BIOS code) found by the last program compile.
extern ADDR24 gMainAddress;
// Where the last watch compile was asked to put its code and data.
extern ADDR24 gWatchCodeStart;
extern ADDR24 gWatchDataStart;
// The flag bytes of the function a watch compile reads (set by the watch compile).
extern u8 gWatchFunctionFlags[3];
// The text a watch compile reads the function from when another file than the
// program holds it (a library's); null: the program's text. The caller keeps
// it for the compile's length.
extern const std::string* gWatchSourceText;

// Error 2128 at the current source position.
void ReportIncludeNotSupported();
// FLASH_SIZE (followed through the macros it names) times 4096; 0 when no
// expansion is a number.
u32 GetFlashSize();

// The spine of a build: one source file (the board's BIOS or the program)
// compiled, checked and handed on to the listing, the image files, the DLP
// file, the board or the targetless image.
#pragma once

#include <string>

#include "driver/compile_entry.h"
#include "platform/types.h"

// Bits of the result.
enum : i16 {
  kBuildDiagnostics = 0x01,  // at least one diagnostic was recorded
  kBuildFailed = 0x02,
};

enum : i16 {
  kBuildToBoard = 0,  // also the targetless compile and the BIOS load
  kBuildToFiles = 1,
};

// The load flags of a mode and the parameter file's romc value.
u8 LoadFlagsFor(i16 mode, i16 romc, bool layoutChoice, bool biosFirst);

// The extension of the binary image a build with these load flags writes.
const char* BinaryExtension(u8 loadFlags);

// Throws the exceptions of the compile and of the board link.
i16 CompileAndLoad(const std::string& file, i16 mode);

// The driver the compile entry calls.
class ProgramBuildDriver final : public BuildDriver {
 public:
  i16 CompileAndLoad(const std::string& mainFile, i16 mode) override { return ::CompileAndLoad(mainFile, mode); }
};

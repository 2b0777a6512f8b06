// The compiler parameter file vek.cfg: 32 numeric parameters, one a line as
// "key = value", kept in 16-bit globals.
#pragma once

#include <string>
#include <vector>

#include "codegen/conversion.h"  // gCfgTcdmtn
#include "frontend/type_compare.h"  // gCfgTcprot, gCfgTcptr
#include "platform/types.h"

struct CompilerParamRow {
  const char* format;  // the whole line: key padded to six, "= ", %hd or %hx, newline
  i16* target;
  i16 defaultValue;
};

// The 32 rows in file order, ended by a row whose target is null.
extern const CompilerParamRow gCompilerParamTable[];

extern i16 gCfgError, gCfgIndex, gCfgPtr, gCfgStack, gCfgSize, gCfgWarn, gCfgLit, gCfgMac, gCfgSym;
extern i16 gCfgUstk, gCfgAstk, gCfgHeap, gCfgFree, gCfgLogxs, gCfgLogrs;
extern i16 gCfgRoms, gCfgRome, gCfgRomx, gCfgRomg, gCfgRamcfg, gCfgRams, gCfgRame, gCfgRamx, gCfgRamg, gCfgRomc;
extern i16 gCfgCchexf, gCfgCcsvrm;
// gCfgLogx (support/addr24.h), gCfgLogr (image/memory_map.h), gCfgTcdmtn
// (codegen/conversion.h), gCfgTcprot and gCfgTcptr
// (frontend/type_compare.h) complete the table.

// A value the reader refused because the compiler could not work with it.
struct ConfigRefusal {
  std::string key;
  int value;
  i16 kept;  // the default that stays in force
};

// Sets every parameter to its default, then reads the file when it exists.
// Refused values are kept for TakeConfigRefusals. Returns 0.
int ReadCompilerConfig(const char* path);
// Whether the file has been read (or its defaults set) in this run.
bool CompilerConfigRead();
// vek.cfg rams, the RAM segment that #corg sets.
void SetConfiguredRamSegment(u8 segment);
// Writes all 32 rows; nothing when the file cannot be created.
void WriteCompilerConfig(const char* path);
// The values refused by the last read, and forgets them.
std::vector<ConfigRefusal> TakeConfigRefusals();
// Smallest and largest symbol capacity the tables can be built with.
inline constexpr int kMinSymbolCapacity = 128;
inline constexpr int kMaxSymbolCapacity = 32767;

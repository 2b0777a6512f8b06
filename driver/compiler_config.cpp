/*
 * Keeps the compiler parameters in 16-bit globals and moves them to and from a text file through
 * one table of format, target and default. The same format string serves as scan pattern and as
 * print format, so a written file reads back to the same values. A read sets the defaults, lets
 * the file's lines override them and then checks the range. Refused values wait until
 * TakeConfigRefusals collects them.
 */
#include "driver/compiler_config.h"

#include <cstdio>
#include <cstring>

#include "image/memory_map.h"
#include "platform/file_read.h"
#include "support/addr24.h"
#include "support/session_reset.h"

i16 gCfgError, gCfgIndex, gCfgPtr, gCfgStack, gCfgSize, gCfgWarn, gCfgLit, gCfgMac, gCfgSym;
i16 gCfgUstk, gCfgAstk, gCfgHeap, gCfgFree, gCfgLogxs, gCfgLogrs;
i16 gCfgRoms, gCfgRome, gCfgRomx, gCfgRomg, gCfgRamcfg, gCfgRams, gCfgRame, gCfgRamx, gCfgRamg, gCfgRomc;
i16 gCfgCchexf, gCfgCcsvrm;

// Row order is also the order of the written file. Rows with %hx are hexadecimal there without a
// prefix: the line "ustk  = 800" stores 0x800.
const CompilerParamRow gCompilerParamTable[] = {
    {"error = %hd\n", &gCfgError, 1},     {"index = %hd\n", &gCfgIndex, 1},
    {"ptr   = %hd\n", &gCfgPtr, 1},       {"stack = %hd\n", &gCfgStack, 0},
    {"size  = %hd\n", &gCfgSize, 0},      {"warn  = %hd\n", &gCfgWarn, 2},
    {"lit   = %hd\n", &gCfgLit, 15000},   {"mac   = %hd\n", &gCfgMac, 0},
    {"sym   = %hd\n", &gCfgSym, 4000},    {"ustk  = %hx\n", &gCfgUstk, 0x800},
    {"astk  = %hx\n", &gCfgAstk, 0xd0},   {"heap  = %hx\n", &gCfgHeap, 0},
    {"free  = %hx\n", &gCfgFree, 0},      {"logr  = %hx\n", &gCfgLogr, 2},
    {"logx  = %hx\n", &gCfgLogx, 0xe},    {"logxs = %hx\n", &gCfgLogxs, 0x600},
    {"logrs = %hx\n", &gCfgLogrs, 0xa00}, {"roms  = %hx\n", &gCfgRoms, 2},
    {"rome  = %hx\n", &gCfgRome, 0xf},    {"romx  = %hx\n", &gCfgRomx, 0xb},
    {"romg  = %hx\n", &gCfgRomg, 0},      {"ramcfg= %hd\n", &gCfgRamcfg, 1},
    {"rams  = %hx\n", &gCfgRams, 0x80},   {"rame  = %hx\n", &gCfgRame, 0xa0},
    {"ramx  = %hx\n", &gCfgRamx, 0xc},    {"ramg  = %hx\n", &gCfgRamg, 0},
    {"romc  = %hx\n", &gCfgRomc, 0},      {"tcprot= %hd\n", &gCfgTcprot, 1},
    {"tcdmtn= %hd\n", &gCfgTcdmtn, 1},    {"tcptr = %hd\n", &gCfgTcptr, 1},
    {"cchexf= %hd\n", &gCfgCchexf, 0},    {"ccsvrm= %hd\n", &gCfgCcsvrm, 0},
    {nullptr, nullptr, 0},
};

namespace {

// fgets takes at most 79 characters at a time; a longer line arrives in pieces, and each piece is
// matched against the table as a line of its own.
constexpr int kLineSize = 80;
std::vector<ConfigRefusal> gRefusals;
bool gConfigRead = false;

// Keeps a parameter the tables cannot be built with at its default.
void CheckRanges() {
  if (gCfgSym < kMinSymbolCapacity) {
    // Recorded before the default replaces it, so the report can show the refused value: 100 is
    // kept in the list while gCfgSym becomes 4000.
    gRefusals.push_back({"sym", gCfgSym, 4000});
    gCfgSym = 4000;
  }
}

}  // namespace

int ReadCompilerConfig(const char* path) {
  gConfigRead = true;
  gRefusals.clear();
  // Defaults go in first, so a parameter that the file leaves out, or a file that cannot be
  // opened, still leaves a usable value.
  for (const CompilerParamRow* row = gCompilerParamTable; row->target != nullptr; ++row)
    *row->target = row->defaultValue;
  std::FILE* file = OpenRegularFile(path, "r");
  if (file == nullptr) return 0;
  char line[kLineSize];
  while (std::fgets(line, kLineSize, file) != nullptr) {
    for (const CompilerParamRow* row = gCompilerParamTable; row->target != nullptr; ++row) {
      // The row's own line is the scan pattern; both conversions store 16 bits.
      if (std::sscanf(line, row->format, row->target) != 0) break;
    }
  }
  std::fclose(file);
  CheckRanges();
  return 0;
}

bool CompilerConfigRead() { return gConfigRead; }

// The next ReadCompilerConfig or session reset overwrites the value set here.
void SetConfiguredRamSegment(u8 segment) { gCfgRams = segment; }

void WriteCompilerConfig(const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return;
  for (const CompilerParamRow* row = gCompilerParamTable; row->target != nullptr; ++row)
    std::fprintf(file, row->format, *row->target);
  std::fclose(file);
}

std::vector<ConfigRefusal> TakeConfigRefusals() {
  std::vector<ConfigRefusal> refusals;
  // The swap hands the list over and empties it in one step, so a second call returns nothing
  // until another read refuses a value.
  refusals.swap(gRefusals);
  return refusals;
}

namespace {
// Back to the values before the file is first read: the parameters defined here
// are 0 (logr and logx belong to the memory map and the address window).
void ResetCompilerConfig() {
  for (const CompilerParamRow* row = gCompilerParamTable; row->target != nullptr; ++row) {
    if (row->target != &gCfgLogr && row->target != &gCfgLogx) *row->target = 0;
  }
  gRefusals.clear();
  gConfigRead = false;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/compiler_config",
                                            ResetCompilerConfig);
}  // namespace

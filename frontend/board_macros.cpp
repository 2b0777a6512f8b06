/*
 * Turns what is known of the target board into macros for the program text. DefineBiosBoardMacros
 * applies the project's or the debugger's defines, fills gBoard either from the targetless
 * settings or through the installed BoardQuery, and then defines the macros from the result.
 * gBoard keeps its values between calls, which lets a BIOS-first compile work from earlier
 * answers. SetBoardQuery has to run before a compile that should reach a board; otherwise gNoBoard
 * answers.
 */
#include "frontend/board_macros.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "compcore/input/compile_job.h"
#include "compcore/input/macro_table.h"
#include "compcore/libraries/library_host.h"
#include "compcore/project/comm_settings.h"
#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/targetless_board.h"
#include "image/build_flags.h"
#include "support/session_reset.h"

BoardInfo gBoard;

namespace {

struct FlashRow {
  std::initializer_list<u16> ids;
  FlashEntry entry;
};

// Rows are searched top down and the first match wins. ID 0x4001 gives factor 4 and 4 units:
// 512-byte sectors and 128 KB of flash.
const FlashRow kFlashTable[] = {
    {{0x0123, 0x0177, 0x017B, 0x01AE, 0x01B5, 0x01B6, 0x01B9, 0x01BA, 0xAD23, 0xADAB, 0xBF13, 0xBF14}, {1, 16, 1}},
    {{0x0127, 0x0134, 0x013B, 0x0140, 0x0151, 0x01B0, 0x01BF, 0x01C2, 0x0434, 0x04B0, 0x1F07, 0x1F08, 0xAD34, 0xADB0,
      0xBF24, 0xBF25},
     {1, 8, 1}},
    {{0x016D, 0x01ED, 0xBF22, 0xBF23}, {1, 4, 1}},
    {{0xBF20, 0xBF21}, {1, 2, 1}},
    {{0x1F25, 0x1F26, 0xBF3D, 0xBF5D}, {1, 2, 0}},
    {{0x1F35, 0x1FD5, 0xBF07, 0xBF08, 0xDAC1}, {1, 4, 0}},
    {{0x1FA4, 0x1FC4, 0xDA46}, {2, 16, 0}},
    {{0x1FBA, 0x1FDA}, {2, 8, 0}},
    {{0x4060}, {2, 4, 1}},
    {{0x4082}, {2, 8, 1}},
    {{0x4001, 0x40A1}, {4, 4, 1}},
    {{0x4002, 0x40A2}, {4, 8, 1}},
    {{0x4063, 0x4073}, {4, 16, 1}},
    {{0x4003, 0x40A3}, {8, 16, 1}},
    {{0xBFB4, 0xBFB5, 0xBFD4, 0xBFD5}, {32, 4, 1}},
    {{0xBFB6, 0xBFD6}, {32, 8, 1}},
    {{0xBFB7, 0xBFD7}, {32, 16, 1}},
};

class NoBoard : public BoardQuery {
 public:
  bool ReadBoardInfo(BoardInfo*) override { return false; }
  bool ValidateIdBlock(const BoardInfo&) override { return false; }
};
NoBoard gNoBoard;
BoardQuery* gBoardQuery = nullptr;

// The suffix in "%ldL" makes the macro's value a long constant, so 132 becomes 132L.
void Define(const char* name, long value, const char* format = "%ld") {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  DefineMacro(name, text);
}

// Little-endian and sign-extended: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF give -1. Both offset
// and offset + 1 must lie inside the 132-byte block.
i32 ReadI16(const BoardInfo& b, int offset) {
  return static_cast<i16>(b.idBlock[static_cast<size_t>(offset)] | b.idBlock[static_cast<size_t>(offset) + 1] << 8);
}
i32 ReadI32(const BoardInfo& b, int offset) {
  u32 v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | b.idBlock[static_cast<size_t>(offset + i)];
  return static_cast<i32>(v);
}

// The board asked (unless the BIOS is compiled first, which keeps the last
// answers), then the ID-block and flash macros. The flash size in units.
u8 DefineTargetBoard() {
  if (!LibHost().CompileBiosFirst()) {
    Board().ReadBoardInfo(&gBoard);
    if (Board().ValidateIdBlock(gBoard)) {
      gBoard.idBlockSize = ReadI16(gBoard, 122) + ReadI32(gBoard, 116);
      // Needs the size just computed, as pointer plus size lands on a multiple of 4096: a word of
      // 128 at offset 19 and a size of 132 give 524288 - 132 = 524156.
      gBoard.idBlockPtr = ReadI16(gBoard, 19) * 4096 - gBoard.idBlockSize;
    } else {
      gBoard.idBlockSize = gBoard.idBlockPtr = 0;
    }
  }
  Define("_ID_BLOCK_SIZE_", gBoard.idBlockSize, "%ldL");
  Define("_ID_BLOCK_PTR_", gBoard.idBlockPtr, "%ldL");
  FlashEntry flash = LookUpFlash(gBoard.flashId);
  gFlashReloadFlag = flash.reload;
  Define("_SECTOR_SIZE_", flash.sectorFactor * 128L);
  return flash.sizeUnits;
}

// A targetless compile takes the board of the project; the flash table is
// not consulted.
u8 TakeTargetlessBoard() {
  gBoard.type = static_cast<u16>(gTargetlessBoard.boardType);
  // Whole units only: 512 KB gives 16, and a remainder below 32 KB is lost.
  gBoard.ramUnits = static_cast<u8>(gTargetlessBoard.ramKBytes / 32);
  gBoard.divider = static_cast<u8>(gTargetlessBoard.crystalHz / 614400);
  gBoard.cpuId = gTargetlessBoard.cpuId == 3000 ? 256 : 0;
  return static_cast<u8>(gTargetlessBoard.flashKBytes / 32);
}

}  // namespace

FlashEntry LookUpFlash(u16 flashId) {
  for (const FlashRow& row : kFlashTable)
    for (u16 id : row.ids)
      if (id == flashId) return row.entry;
  // An unlisted ID counts as 128-byte sectors, 256 KB and no reload.
  return {1, 8, 0};
}

BoardQuery& Board() { return gBoardQuery != nullptr ? *gBoardQuery : gNoBoard; }
void SetBoardQuery(BoardQuery* query) { gBoardQuery = query; }

void DefineBiosBoardMacros() {
  // Without a project the debugger options in force still reach the program.
  if (gProject) {
    gProject->ApplyProjectDefines();
  } else {
    DefineDebugKernelMacros();
  }
  // Comes before the macros below because either branch fills the gBoard fields they read.
  u8 flashUnits = gTargetlessCompile != 0 ? TakeTargetlessBoard() : DefineTargetBoard();
  gBoard.flashUnits = flashUnits;
  // The memory kind of the compile: 0 flash, 1 RAM, 2 mixed.
  i16 memoryKind = gInRam;
  // Has to follow the board step, since DefineTargetBoard sets the flag from the flash table.
  if (memoryKind == 1) gFlashReloadFlag = 0;
  i32 baud = gBaudRates.bios;
  bool known = baud == 9600 || baud == 19200 || baud == 38400 || baud == 57600 || baud == 115200;
  Define("_BIOSBAUD_", known ? baud : 0);
  static const char* const kKindNames[] = {"_FLASH_", "_RAM_", "_MIXED_"};
  if (memoryKind >= 0 && memoryKind <= 2) DefineMacro(kKindNames[memoryKind], "1");
  Define("_CRYSTAL_SPEED_", gBoard.divider * 614400L);
  Define("_FREQ_DIV_19200_", gBoard.divider);
  // From 32 KB units to 4 KB units: 16 units (512 KB) define 128.
  Define("_RAM_SIZE_", gBoard.ramUnits * 8L);
  Define("_FLASH_SIZE_", flashUnits * 8L);
  Define("_BOARD_TYPE_", gBoard.type);
  Define("_CPU_ID_", gBoard.cpuId);
}

std::string CpuStatusText() {
  if (gBoard.cpuId < 4) return "CPU: QNA";
  if (gBoard.cpuId == 256) return "CPU: QNB";
  return "Unknown CPU type";
}

namespace {
void ResetBoard() {
  gBoard = BoardInfo{};
  // The query is not owned, so it is only forgotten, and Board() falls back to gNoBoard.
  gBoardQuery = nullptr;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/board_macros", ResetBoard);
}  // namespace

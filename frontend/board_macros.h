// The macros that describe the target board while its BIOS is compiled, and
// the flash table that gives a flash's sector size, size and reload flag.
#pragma once

#include <array>
#include <string>

#include "platform/types.h"

struct BoardInfo {
  u16 type = 0;
  u8 ramUnits = 0;  // 32 KB units
  u16 flashId = 0;
  u16 cpuId = 0;
  u8 divider = 0;   // crystal frequency / 614400
  std::array<u8, 132> idBlock = {};
  i32 idBlockSize = 0;
  i32 idBlockPtr = 0;
  u8 flashUnits = 0;  // 32 KB units, as the last BIOS compile found them
};
extern BoardInfo gBoard;

struct FlashEntry {
  u8 sectorFactor;  // _SECTOR_SIZE_ = factor x 128
  u8 sizeUnits;     // 32 KB units
  u8 reload;
};
FlashEntry LookUpFlash(u16 flashId);

// The board of a BIOS compile with a target: asked through the link.
class BoardQuery {
 public:
  virtual ~BoardQuery() = default;
  // Fills type, RAM units, flash ID, CPU ID, divider and the ID block; false
  // when the board could not be asked (the values stay).
  virtual bool ReadBoardInfo(BoardInfo* board) = 0;
  virtual bool ValidateIdBlock(const BoardInfo& board) = 0;
};
BoardQuery& Board();
// Installs a query (not owned); null restores the one without a link, which
// answers nothing.
void SetBoardQuery(BoardQuery* query);

// Step of the unit loop while a BIOS is compiled: the project's defines and
// the board macros.
void DefineBiosBoardMacros();
// "CPU: QNA", "CPU: QNB" or "Unknown CPU type" for gBoard.cpuId.
std::string CpuStatusText();

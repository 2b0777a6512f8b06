/*
 * Holds the fixed table of boards a compile can name without one attached, and turns a chosen row
 * into a project record. The model keeps just a row index into that table: the constructor presets
 * it from the project's board, Select changes it and Accept copies the row out.
 */
#include "gui/optionmodels/targetless_board_model.h"

#include <cstdio>
#include <cstring>

#include "link/id_block.h"
#include "support/bounded_format.h"

namespace {

// The simulated boards' crystal: 30 units of 614400 Hz.
constexpr i32 kSimulatedCrystalHz = 30 * 614400;
// The CPU identifier that selects the second Quendle revision.
constexpr i32 kQuendleRevisionB = 3000;

// Board type and CPU identifier together form the key: the two simulated boards share type 0x0A01
// and differ in cpuId alone. Rows and selected_ depend on this order.
constexpr KnownBoard kBoards[] = {
    {0x0101, 2000, 29491200, 128, 256, CpuKind::Quendle, "29MHz Brevik, 128k SRAM, 256k Flash"},
    {0x0201, kQuendleRevisionB, 44236800, 512, 512, CpuKind::Quendle, "44MHz Brevik B, 512k SRAM, 512k Flash"},
    {0x0A01, 0, kSimulatedCrystalHz, 512, 512, CpuKind::Quendle, "Simulated Quendle board, 512k SRAM, 512k Flash"},
    {0x0A01, kCpuIdZ180, kSimulatedCrystalHz, 512, 512, CpuKind::Z180, "Simulated Z180 board, 512k SRAM, 512k Flash"},
};

}  // namespace

std::span<const KnownBoard> KnownBoards() { return kBoards; }

CpuKind ProcessorOfBoard(const TargetlessBoard& board) {
  // An identifier other than the Z180's, zero included, counts as Quendle.
  return board.cpuId == kCpuIdZ180 ? CpuKind::Z180 : CpuKind::Quendle;
}

std::string TargetlessBoardLine(const TargetlessBoard& board) {
  char line[16 + kBoardDescriptionSize];
  // The record's description is a fixed array that may be full without a terminator, hence the
  // bounded length.
  FormatInto(line, sizeof line, "Board: 0x%04x - %.*s", static_cast<unsigned>(board.boardType),
             static_cast<int>(strnlen(board.description, kBoardDescriptionSize)), board.description);
  return line;
}

TargetlessBoardModel::TargetlessBoardModel(const TargetlessBoard& current) {
  // The project's board by its type and processor identifier.
  for (std::size_t i = 0; i < std::size(kBoards); ++i) {
    // Without a match selected_ stays -1, and the user must choose before Accept succeeds.
    if (kBoards[i].boardType == current.boardType && kBoards[i].cpuId == current.cpuId) {
      selected_ = static_cast<int>(i);
      break;
    }
  }
}

std::vector<std::string> TargetlessBoardModel::Rows() const {
  std::vector<std::string> rows;
  for (const KnownBoard& board : kBoards) {
    char row[32 + kBoardDescriptionSize];
    std::snprintf(row, sizeof row, "0x%04x  %-7s  %s", static_cast<unsigned>(board.boardType), CpuKindName(board.cpu),
                  board.description);
    rows.emplace_back(row);
  }
  return rows;
}

void TargetlessBoardModel::Select(int row) {
  selected_ = row >= 0 && row < static_cast<int>(std::size(kBoards)) ? row : -1;
}

// On false the caller's record is left untouched. On success it is reset first, so no field of an
// earlier board survives.
bool TargetlessBoardModel::Accept(TargetlessBoard* board) const {
  if (selected_ < 0) return false;
  const KnownBoard& known = kBoards[selected_];
  *board = TargetlessBoard();
  board->boardType = known.boardType;
  board->cpuId = known.cpuId;
  board->crystalHz = known.crystalHz;
  board->ramKBytes = known.ramKBytes;
  board->flashKBytes = known.flashKBytes;
  FormatInto(board->description, kBoardDescriptionSize, "%s", known.description);
  return true;
}

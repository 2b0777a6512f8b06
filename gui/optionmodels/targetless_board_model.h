// The board selection of a compile without a board attached, free of any
// window system: the boards the compiler builds for (both processors), one
// of them chosen (the project's board preselected when it is among them),
// and the record the chosen one gives the project.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "compcore/project/targetless_board.h"
#include "isa/cpu_kind.h"

struct KnownBoard {
  i32 boardType;
  i32 cpuId;
  i32 crystalHz;
  i32 ramKBytes;
  i32 flashKBytes;
  CpuKind cpu;
  const char* description;
};

std::span<const KnownBoard> KnownBoards();

// The processor a board record names (a Z180 board by its CPU identifier).
CpuKind ProcessorOfBoard(const TargetlessBoard& board);

// The progress line of a targetless compile: "Board: 0x0101 - description".
std::string TargetlessBoardLine(const TargetlessBoard& board);

class TargetlessBoardModel {
 public:
  explicit TargetlessBoardModel(const TargetlessBoard& current);

  // One line a board: its type, processor and description.
  std::vector<std::string> Rows() const;
  // -1: none chosen.
  int selected() const { return selected_; }
  // A row outside the list chooses none.
  void Select(int row);
  bool CanAccept() const { return selected_ >= 0; }
  // The chosen board's record (its type non-zero); false when none is chosen.
  bool Accept(TargetlessBoard* board) const;

 private:
  int selected_ = -1;
};

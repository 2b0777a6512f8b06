// The board's identity as the IDE reads it: the 132-byte ID block at the top
// of flash (markers and a CRC-16) and the 140-byte board information answer
// that carries it.
#pragma once

#include <array>
#include <cstddef>

#include "link/id_block.h"
#include "platform/types.h"

constexpr std::size_t kBoardInfoBytes = 140;
// Fields of the ID block the board fills beyond those the link reads.
constexpr std::size_t kIdFlashSizeOffset = 19;  // i16, flash size in 4 KB units
constexpr std::size_t kIdSizeExtraOffset = 122; // i16, added to the size

struct BoardIdentity {
  u16 boardType = 0x0A01;
  u16 flashId = 0xBF08;
  u16 cpuId = 0;
  u8 ramUnits = 16;        // 32 KB units
  u8 crystalDivider = 30;  // units of 614400 Hz
  u16 flashUnits = 128;    // 4 KB units
};

// A block with the board type, flash size, size fields, markers and CRC.
IdBlock MakeIdBlock(const BoardIdentity& identity);
// The board information answer: flash id, RAM units, crystal divider, CPU id,
// two zero bytes and the ID block.
std::array<u8, kBoardInfoBytes> MakeBoardInfo(const BoardIdentity& identity, const IdBlock& block);

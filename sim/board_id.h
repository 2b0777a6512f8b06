// The board's identity as the IDE reads it: the 132-byte ID block at the top
// of flash (markers and a CRC-16) and the 140-byte board information answer
// that carries it.
#pragma once

#include <array>
#include <cstddef>

#include "platform/types.h"

constexpr std::size_t kIdBlockBytes = 132;
constexpr std::size_t kBoardInfoBytes = 140;
// Fields of the ID block.
constexpr std::size_t kIdBoardTypeOffset = 2;
constexpr std::size_t kIdFlashSizeOffset = 19;  // i16, flash size in 4 KB units
constexpr std::size_t kIdSizeOffset = 116;      // u32, the bytes the block takes
constexpr std::size_t kIdSizeExtraOffset = 122; // i16, added to the size
constexpr std::size_t kIdCrcOffset = 124;
constexpr std::size_t kIdMarkersOffset = 126;
// The one byte the CRC leaves out.
constexpr std::size_t kIdCrcSkippedOffset = 115;

struct BoardIdentity {
  u16 boardType = 0x0A01;
  u16 flashId = 0xBF08;
  u16 cpuId = 0;
  u8 ramUnits = 16;        // 32 KB units
  u8 crystalDivider = 30;  // units of 614400 Hz
  u16 flashUnits = 128;    // 4 KB units
};

using IdBlock = std::array<u8, kIdBlockBytes>;

// CRC-16 (polynomial 1021h, from 0, no final XOR) over bytes 0-114 and
// 116-131 with the CRC field taken as zero.
u16 IdBlockCrc(const IdBlock& block);
// A block with the board type, flash size, size fields, markers and CRC.
IdBlock MakeIdBlock(const BoardIdentity& identity);
// The board information answer: flash id, RAM units, crystal divider, CPU id,
// two zero bytes and the ID block.
std::array<u8, kBoardInfoBytes> MakeBoardInfo(const BoardIdentity& identity, const IdBlock& block);

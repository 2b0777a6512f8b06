// The board's identity as the IDE reads it: the ID block at the top of flash
// (its layout, markers and CRC are the link's, link/id_block.h) and the
// 140-byte board information answer that carries it.
#pragma once

#include <array>
#include <cstddef>

#include "link/id_block.h"
#include "link/packets.h"
#include "platform/types.h"

// The flash size in 4 KB units, an i16 of the block.
constexpr std::size_t kIdFlashSizeOffset = 19;

struct BoardIdentity {
  u16 boardType = 0x0A01;
  u16 flashId = 0x1FA4;  // a 512 KB part, as flashUnits says
  u16 cpuId = 0;
  u8 ramUnits = 16;        // 32 KB units
  u8 crystalDivider = 30;  // units of 614400 Hz
  u16 flashUnits = 128;    // 4 KB units
};

// A block with the board type, flash size, size field, markers and CRC.
IdBlock MakeIdBlock(const BoardIdentity& identity);
// The board information answer: flash id, RAM units, crystal divider, CPU id,
// two zero bytes and the ID block.
std::array<u8, kBoardInfoAnswerSize> MakeBoardInfo(const BoardIdentity& identity, const IdBlock& block);

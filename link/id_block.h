// The board's identification block and the board information answer that
// carries it.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "isa/cpu_kind.h"
#include "link/packets.h"
#include "platform/types.h"

using IdBlock = std::array<u8, kIdBlockSize>;

constexpr std::size_t kIdBlockTypeAt = 2;
constexpr std::size_t kIdBlockSizeAt = 116;
constexpr std::size_t kIdBlockCrcAt = 124;
constexpr std::size_t kIdBlockMarkersAt = 126;
constexpr std::size_t kIdBlockUncheckedByte = 115;
constexpr std::array<u8, 6> kIdBlockMarkers{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

// The CRC the block should hold: bytes 0-131 without byte 115, the CRC field
// taken as zero.
u16 ComputeIdBlockCrc(const IdBlock& block);
// Markers first, then the CRC.
bool CheckIdBlock(const IdBlock& block);
// Fills in the CRC field (the board side and tests).
void SealIdBlock(IdBlock& block);

struct BoardInfoAnswer {
  IdBlock idBlock{};
  u16 boardType = 0;
  u8 ramSize = 0;        // 32 KB units
  u16 flashId = 0;
  u16 cpuId = 0;
  u8 crystalSpeed = 0;   // units of 614400 Hz
};
// Decodes the 140-byte board information answer; false when it is shorter.
bool ParseBoardInfo(std::span<const u8> answer, BoardInfoAnswer& info);

// The CPU identifier of the board information answer: below 4 and 256 are
// Quendle processors; a Z180 board reports kCpuIdZ180. Other values name no
// processor the link knows.
constexpr u16 kCpuIdZ180 = 0x0180;
std::optional<CpuKind> ProcessorOfCpuId(u16 cpuId);

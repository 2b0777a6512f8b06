#include "sim/board_id.h"

#include <algorithm>

#include "image/crc16.h"

namespace {

constexpr u8 kMarkers[] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

void PutU16(u8* at, u16 value) {
  at[0] = static_cast<u8>(value);
  at[1] = static_cast<u8>(value >> 8);
}

}  // namespace

u16 IdBlockCrc(const IdBlock& block) {
  IdBlock copy = block;
  copy[kIdCrcOffset] = copy[kIdCrcOffset + 1] = 0;
  u16 crc = Crc16(copy.data(), kIdCrcSkippedOffset);
  return Crc16(copy.data() + kIdCrcSkippedOffset + 1, kIdBlockBytes - kIdCrcSkippedOffset - 1, crc);
}

IdBlock MakeIdBlock(const BoardIdentity& identity) {
  IdBlock block{};
  PutU16(&block[kIdBoardTypeOffset], identity.boardType);
  PutU16(&block[kIdFlashSizeOffset], identity.flashUnits);
  PutU16(&block[kIdSizeOffset], static_cast<u16>(kIdBlockBytes));
  std::copy(std::begin(kMarkers), std::end(kMarkers), block.begin() + kIdMarkersOffset);
  PutU16(&block[kIdCrcOffset], IdBlockCrc(block));
  return block;
}

std::array<u8, kBoardInfoBytes> MakeBoardInfo(const BoardIdentity& identity, const IdBlock& block) {
  std::array<u8, kBoardInfoBytes> info{};
  PutU16(&info[0], identity.flashId);
  info[2] = identity.ramUnits;
  info[3] = identity.crystalDivider;
  PutU16(&info[4], identity.cpuId);
  std::copy(block.begin(), block.end(), info.begin() + 8);
  return info;
}

/*
 * Lays out the ID block and the information answer around it, with 16-bit fields low byte first.
 */
#include "sim/board_id.h"

#include <algorithm>

namespace {

void PutU16(u8* at, u16 value) {
  at[0] = static_cast<u8>(value);
  at[1] = static_cast<u8>(value >> 8);
}

}  // namespace

IdBlock MakeIdBlock(const BoardIdentity& identity) {
  IdBlock block{};
  PutU16(&block[kIdBoardTypeOffset], identity.boardType);
  PutU16(&block[kIdFlashSizeOffset], identity.flashUnits);
  PutU16(&block[kIdSizeOffset], static_cast<u16>(kIdBlockSize));
  std::copy(kIdMarkers.begin(), kIdMarkers.end(), block.begin() + kIdMarkerOffset);
  // Sealed after the fields and markers are in place, so new fields belong above this call.
  SealIdBlock(block);
  return block;
}

std::array<u8, kBoardInfoBytes> MakeBoardInfo(const BoardIdentity& identity, const IdBlock& block) {
  std::array<u8, kBoardInfoBytes> info{};
  PutU16(&info[0], identity.flashId);
  info[2] = identity.ramUnits;
  info[3] = identity.crystalDivider;
  PutU16(&info[4], identity.cpuId);
  // Bytes 6 and 7 keep their zeros ahead of the block.
  std::copy(block.begin(), block.end(), info.begin() + 8);
  return info;
}

#include "link/id_block.h"

#include <algorithm>

#include "image/crc16.h"

namespace {

u16 Le16(const u8* at) { return static_cast<u16>(at[0] | (at[1] << 8)); }

}  // namespace

u16 IdBlockCrc(const IdBlock& block) {
  u16 crc = 0;
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (i == kIdCrcSkippedByte) continue;
    const bool crcField = i == kIdCrcOffset || i == kIdCrcOffset + 1;
    crc = Crc16Update(crcField ? 0 : block[i], kCrc16Polynomial, crc);
  }
  return crc;
}

bool CheckIdBlock(const IdBlock& block) {
  if (!std::equal(kIdMarkers.begin(), kIdMarkers.end(), block.begin() + kIdMarkerOffset)) return false;
  return IdBlockCrc(block) == Le16(&block[kIdCrcOffset]);
}

void SealIdBlock(IdBlock& block) {
  const u16 crc = IdBlockCrc(block);
  block[kIdCrcOffset] = static_cast<u8>(crc & 0xFF);
  block[kIdCrcOffset + 1] = static_cast<u8>(crc >> 8);
}

bool ParseBoardInfo(std::span<const u8> answer, BoardInfo& info) {
  if (answer.size() < kBoardInfoAnswerSize) return false;
  info.flashId = Le16(&answer[0]);
  info.ramSize = answer[2];
  info.crystalSpeed = answer[3];
  info.cpuId = Le16(&answer[4]);
  std::copy_n(answer.begin() + kBoardInfoIdBlockOffset, kIdBlockSize, info.idBlock.begin());
  info.boardType = Le16(&info.idBlock[kIdBoardTypeOffset]);
  return true;
}

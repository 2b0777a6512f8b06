/*
 * Decodes the board information answer and checks or seals the identification block inside it.
 * ParseBoardInfo only copies fields out, so a caller that needs a valid block must also call
 * CheckIdBlock. Checking and sealing share ComputeIdBlockCrc and so agree on the bytes covered.
 */
#include "link/id_block.h"

#include <algorithm>

#include "image/crc16.h"

namespace {

u16 Le16(const u8* at) { return static_cast<u16>(at[0] | (at[1] << 8)); }

}  // namespace

u16 ComputeIdBlockCrc(const IdBlock& block) {
  IdBlock copy = block;
  copy[kIdBlockCrcAt] = copy[kIdBlockCrcAt + 1] = 0;
  const u16 crc = Crc16(copy.data(), kIdBlockUncheckedByte);
  // The first result seeds the second run, which starts at byte 116, so a change to byte 115
  // leaves the CRC as it was.
  return Crc16(copy.data() + kIdBlockUncheckedByte + 1, copy.size() - kIdBlockUncheckedByte - 1, crc);
}

bool CheckIdBlock(const IdBlock& block) {
  if (!std::equal(kIdBlockMarkers.begin(), kIdBlockMarkers.end(), block.begin() + kIdBlockMarkersAt)) return false;
  return ComputeIdBlockCrc(block) == Le16(&block[kIdBlockCrcAt]);
}

void SealIdBlock(IdBlock& block) {
  const u16 crc = ComputeIdBlockCrc(block);
  block[kIdBlockCrcAt] = static_cast<u8>(crc & 0xFF);
  block[kIdBlockCrcAt + 1] = static_cast<u8>(crc >> 8);
}

bool ParseBoardInfo(std::span<const u8> answer, BoardInfoAnswer& info) {
  if (answer.size() < kBoardInfoAnswerSize) return false;
  info.flashId = Le16(&answer[0]);
  info.ramSize = answer[2];
  info.crystalSpeed = answer[3];
  info.cpuId = Le16(&answer[4]);
  std::copy_n(answer.begin() + kBoardInfoIdBlockOffset, kIdBlockSize, info.idBlock.begin());
  // Read from the copied block, whether or not its CRC holds.
  info.boardType = Le16(&info.idBlock[kIdBlockTypeAt]);
  return true;
}

std::optional<CpuKind> ProcessorOfCpuId(u16 cpuId) {
  if (cpuId < 4 || cpuId == 256) return CpuKind::Quendle;
  if (cpuId == kCpuIdZ180) return CpuKind::Z180;
  return std::nullopt;
}

#include "image/crc16.h"

#include <array>

namespace {

// The CRC of each byte value from 0, for the byte-at-a-time form.
constexpr std::array<u16, 256> MakeTable() {
  std::array<u16, 256> table{};
  for (int value = 0; value < 256; ++value) {
    u16 crc = static_cast<u16>(value << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) != 0 ? static_cast<u16>((crc << 1) ^ kCrc16Polynomial) : static_cast<u16>(crc << 1);
    table[static_cast<std::size_t>(value)] = crc;
  }
  return table;
}
constexpr std::array<u16, 256> kTable = MakeTable();

}  // namespace

u16 Crc16Update(u8 byte, u16 polynomial, u16 crc) {
  crc = static_cast<u16>(crc ^ (byte << 8));
  for (int bit = 0; bit < 8; ++bit) {
    crc = (crc & 0x8000) != 0 ? static_cast<u16>((crc << 1) ^ polynomial) : static_cast<u16>(crc << 1);
  }
  return crc;
}

u16 Crc16(const u8* bytes, std::size_t count, u16 crc) {
  for (std::size_t i = 0; i < count; ++i) crc = static_cast<u16>((crc << 8) ^ kTable[((crc >> 8) ^ bytes[i]) & 0xFF]);
  return crc;
}

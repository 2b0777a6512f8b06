#include "image/crc16.h"

#include <array>

namespace {

// kTables[k][v]: the CRC, from 0, of the byte v followed by k zero bytes. The
// CRC is linear, so eight bytes at a time are the sum of eight lookups, the
// running CRC folded into the first two bytes.
using CrcTables = std::array<std::array<u16, 256>, 8>;

constexpr CrcTables MakeTables() {
  CrcTables tables{};
  for (int value = 0; value < 256; ++value) {
    u16 crc = static_cast<u16>(value << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) != 0 ? static_cast<u16>((crc << 1) ^ kCrc16Polynomial) : static_cast<u16>(crc << 1);
    tables[0][static_cast<std::size_t>(value)] = crc;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t value = 0; value < 256; ++value) {
      u16 previous = tables[k - 1][value];
      tables[k][value] = static_cast<u16>((previous << 8) ^ tables[0][previous >> 8]);
    }
  }
  return tables;
}
constexpr CrcTables kTables = MakeTables();

}  // namespace

u16 Crc16Update(u8 byte, u16 polynomial, u16 crc) {
  crc = static_cast<u16>(crc ^ (byte << 8));
  for (int bit = 0; bit < 8; ++bit) {
    crc = (crc & 0x8000) != 0 ? static_cast<u16>((crc << 1) ^ polynomial) : static_cast<u16>(crc << 1);
  }
  return crc;
}

u16 Crc16(const u8* bytes, std::size_t count, u16 crc) {
  const u8* p = bytes;
  const u8* const end = bytes + count;
  for (; end - p >= 8; p += 8) {
    crc = static_cast<u16>(kTables[7][p[0] ^ (crc >> 8)] ^ kTables[6][p[1] ^ (crc & 0xFF)] ^ kTables[5][p[2]] ^
                           kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^
                           kTables[0][p[7]]);
  }
  for (; p != end; ++p) crc = static_cast<u16>((crc << 8) ^ kTables[0][((crc >> 8) ^ *p) & 0xFF]);
  return crc;
}

#include "image/crc16.h"

u16 Crc16Update(u8 byte, u16 polynomial, u16 crc) {
  crc = static_cast<u16>(crc ^ (byte << 8));
  for (int bit = 0; bit < 8; ++bit) {
    crc = (crc & 0x8000) != 0 ? static_cast<u16>((crc << 1) ^ polynomial) : static_cast<u16>(crc << 1);
  }
  return crc;
}

u16 Crc16(const u8* bytes, std::size_t count, u16 crc) {
  for (std::size_t i = 0; i < count; ++i) crc = Crc16Update(bytes[i], kCrc16Polynomial, crc);
  return crc;
}

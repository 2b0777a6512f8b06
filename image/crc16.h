// CRC-16 with polynomial 0x1021, initial value 0, most significant bit first
// and no final XOR: the check of the image, the DLP header and its segments.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr u16 kCrc16Polynomial = 0x1021;

// Feeds one byte into a running CRC.
u16 Crc16Update(u8 byte, u16 polynomial, u16 crc);
// Feeds count bytes into a running CRC.
u16 Crc16(const u8* bytes, std::size_t count, u16 crc = 0);

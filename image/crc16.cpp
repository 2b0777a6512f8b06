#include "image/crc16.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

// Eight bytes at a time by the tables, the rest one by one.
u16 Crc16ByTables(const u8* bytes, std::size_t count, u16 crc) {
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

#if defined(__x86_64__)

// x^power mod the polynomial.
constexpr u64 PowerOfXModPolynomial(int power) {
  u32 r = 1;
  for (int i = 0; i < power; ++i) {
    r <<= 1;
    if ((r & 0x10000) != 0) r ^= 0x10000u | kCrc16Polynomial;
  }
  return r;
}

// The CRC of bytes is (B(x) x^16) mod P, with B the bytes as one polynomial,
// first bit highest, and a start value s added to the first two bytes.
// Sixteen bytes at a time by carry-less products: the 128 bits A taken so far
// followed by the next 128 bits N are A x^128 + N, and with A = H x^64 + L,
// A x^128 is congruent to H (x^192 mod P) + L (x^128 mod P), which is again
// below 128 bits. The bits left are then 16 bytes of the same CRC, taken with
// the rest by the tables. At least 32 bytes.
__attribute__((target("pclmul,ssse3"))) u16 Crc16ByProducts(const u8* bytes, std::size_t count, u16 crc) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i folds = _mm_set_epi64x(static_cast<long long>(PowerOfXModPolynomial(192)),
                                       static_cast<long long>(PowerOfXModPolynomial(128)));
  u8 first[16];
  std::memcpy(first, bytes, sizeof first);
  first[0] = static_cast<u8>(first[0] ^ (crc >> 8));
  first[1] = static_cast<u8>(first[1] ^ (crc & 0xFF));
  __m128i taken = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), reverse);
  const u8* p = bytes + 16;
  const u8* const end = bytes + count;
  for (; end - p >= 16; p += 16) {
    const __m128i next = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
    taken = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(taken, folds, 0x11),
                                        _mm_clmulepi64_si128(taken, folds, 0x00)),
                          next);
  }
  u8 left[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(left), _mm_shuffle_epi8(taken, reverse));
  return Crc16ByTables(p, static_cast<std::size_t>(end - p), Crc16ByTables(left, sizeof left, 0));
}

bool HasCarrylessProducts() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

#endif

}  // namespace

u16 Crc16(const u8* bytes, std::size_t count, u16 crc) {
#if defined(__x86_64__)
  static const bool products = HasCarrylessProducts();
  if (products && count >= 32) return Crc16ByProducts(bytes, count, crc);
#endif
  return Crc16ByTables(bytes, count, crc);
}

/*
 * Hashes a name's text and picks bucket counts for the chained tables, with no shared state.
 */
#include "support/ta_hash.h"

namespace {
constexpr u16 kBucketPrimes[] = {13, 31, 61, 127, 251, 503, 1019, 2039, 4093, 8191, 16381, 32719, 65521};
}

u32 KxStringHash(const char* text) {
  // Four bytes a step: h = (h << 2) ^ byte, four times over, is
  // (h << 8) ^ (b0 << 6) ^ (b1 << 4) ^ (b2 << 2) ^ b3.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  u32 h = 0;
  for (;; p += 4) {
    // Testing the bytes in order keeps reads from passing the terminating zero.
    if (p[0] == 0) return h;
    if (p[1] == 0) return (h << 2) ^ p[0];
    if (p[2] == 0) return (h << 4) ^ (static_cast<u32>(p[0]) << 2) ^ p[1];
    if (p[3] == 0) return (h << 6) ^ (static_cast<u32>(p[0]) << 4) ^ (static_cast<u32>(p[1]) << 2) ^ p[2];
    h = (h << 8) ^ (static_cast<u32>(p[0]) << 6) ^ (static_cast<u32>(p[1]) << 4) ^ (static_cast<u32>(p[2]) << 2) ^ p[3];
  }
}

u16 ChooseBucketCount(u16 request) {
  // The primes ascend, so the first fit is the smallest: 100 gives 127.
  for (u16 prime : kBucketPrimes)
    if (prime >= request) return prime;
  return request;
}

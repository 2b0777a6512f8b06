#include "support/ta_hash.h"

namespace {
constexpr u16 kBucketPrimes[] = {13, 31, 61, 127, 251, 503, 1019, 2039, 4093, 8191, 16381, 32719, 65521};
}

u32 KxStringHash(const char* text) {
  u32 h = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) h = (h << 2) ^ *p;
  return h;
}

u16 ChooseBucketCount(u16 request) {
  for (u16 prime : kBucketPrimes)
    if (prime >= request) return prime;
  return request;
}

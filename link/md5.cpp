/*
 * Computes MD5 digests over input that may arrive in pieces of any length. Update gathers bytes in
 * block_ and runs Compress each time 64 are complete, folding them into state_. Finish pads
 * through Update itself, so the last block takes the same path, then reads the digest out of
 * state_. length_ serves both as the fill level of block_ and as the source of the bit count in
 * the padding.
 */
#include "link/md5.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::array<u32, 4> kInitialState{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// The per-step shift amounts, four per round.
constexpr std::array<int, 16> kShifts{7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32) for the 64 steps.
constexpr std::array<u32, 64> kSines{
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u};

// n must lie between 1 and 31, since a shift by 32 is undefined; the table holds 4 to 23.
u32 RotateLeft(u32 v, int n) { return (v << n) | (v >> (32 - n)); }

// Assembles the word bytewise, so neither host byte order nor alignment matters.
u32 LoadLittle(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

}  // namespace

Md5Context::Md5Context() : state_(kInitialState) {}

// Covers a context dropped without Finish, whose buffer may still hold input.
Md5Context::~Md5Context() { WipeSecret(block_.data(), block_.size()); }

void Md5Context::Compress(const u8* block) {
  std::array<u32, 16> words{};
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadLittle(block + 4 * i);
  u32 a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    u32 f = 0;
    int word = 0;
    switch (round) {
      case 0: f = (b & c) | (~b & d); word = step; break;
      // Each round reads the words in its own order: step 17 takes word (5 * 17 + 1) % 16 = 6 and
      // shift entry 4 + 1, which is 9.
      case 1: f = (d & b) | (~d & c); word = (5 * step + 1) % 16; break;
      case 2: f = b ^ c ^ d; word = (3 * step + 5) % 16; break;
      default: f = c ^ (b | ~d); word = (7 * step) % 16; break;
    }
    const u32 next = b + RotateLeft(a + f + kSines[static_cast<std::size_t>(step)] + words[static_cast<std::size_t>(word)],
                                    kShifts[static_cast<std::size_t>(round * 4 + step % 4)]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  WipeSecret(words.data(), sizeof words);
}

void Md5Context::Update(std::span<const u8> bytes) {
  // Must be read before length_ grows. With 60 bytes held, 10 more fill the block with 4, compress
  // it and leave 6.
  std::size_t used = static_cast<std::size_t>(length_ % 64);
  length_ += bytes.size();
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t take = std::min(bytes.size() - at, block_.size() - used);
    std::memcpy(block_.data() + used, bytes.data() + at, take);
    used += take;
    at += take;
    if (used == block_.size()) {
      Compress(block_.data());
      used = 0;
    }
  }
}

Md5Digest Md5Context::Finish() {
  // Taken before padding, because Update also counts the padding bytes. After 3 bytes of input,
  // 0x80 and 52 zeros reach 56, and the 8-byte count of 24 bits completes the block.
  const u64 bits = length_ * 8;
  const u8 one = 0x80;
  Update(std::span<const u8>(&one, 1));
  const u8 zero = 0;
  while (length_ % 64 != 56) Update(std::span<const u8>(&zero, 1));
  std::array<u8, 8> tail{};
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<u8>(bits >> (8 * i));
  Update(tail);
  Md5Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<u8>(state_[i / 4] >> (8 * (i % 4)));
  WipeSecret(block_.data(), block_.size());
  state_ = kInitialState;
  return digest;
}

Md5Digest Md5(std::span<const u8> bytes) {
  Md5Context context;
  context.Update(bytes);
  return context.Finish();
}

// A plain memset of memory that is not read again may be optimised away; explicit_bzero is not.
void WipeSecret(void* bytes, std::size_t count) { explicit_bzero(bytes, count); }

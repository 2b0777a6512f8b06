// MD5 digests, computed in process: the link needs one for the pass-phrase
// challenge and nothing else of a cryptographic library. The context's own
// buffer is wiped when it finishes, since it may hold pass-phrase bytes.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/types.h"

constexpr std::size_t kMd5Size = 16;
using Md5Digest = std::array<u8, kMd5Size>;

// An MD5 computation fed in pieces.
class Md5Context {
 public:
  Md5Context();
  ~Md5Context();
  Md5Context(const Md5Context&) = delete;
  Md5Context& operator=(const Md5Context&) = delete;

  void Update(std::span<const u8> bytes);
  // The digest of everything fed; the context is wiped and cannot be fed again.
  Md5Digest Finish();

 private:
  void Compress(const u8* block);

  std::array<u32, 4> state_;
  std::array<u8, 64> block_{};
  u64 length_ = 0;  // bytes fed so far
};

// MD5 of bytes.
Md5Digest Md5(std::span<const u8> bytes);

// Overwrites memory that held a secret (the compiler may not drop it).
void WipeSecret(void* bytes, std::size_t count);

// Short byte runs copied in line and appended to a byte vector: every length
// the in-line copies take (and past them), each byte in place and none
// written outside the run.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "support/byte_runs.h"

namespace {

TEST(ByteRunsTest, CopyOfEveryShortLengthTouchesTheRunOnly) {
  constexpr std::size_t kGuard = 8;
  for (std::size_t n = 0; n <= 40; ++n) {
    std::vector<u8> from(n);
    for (std::size_t i = 0; i < n; ++i) from[i] = static_cast<u8>(0x10 + i);
    std::vector<u8> to(n + 2 * kGuard, 0xEE);
    CopyByteRun(to.data() + kGuard, from.data(), n);
    for (std::size_t i = 0; i < to.size(); ++i) {
      const bool inRun = i >= kGuard && i < kGuard + n;
      EXPECT_EQ(to[i], inRun ? from[i - kGuard] : 0xEE) << "length " << n << " at " << i;
    }
  }
}

TEST(ByteRunsTest, AppendedRunsFollowEachOtherAcrossGrowth) {
  ByteRunVector store;
  std::vector<u8> expected;
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 9u, 16u, 17u, 300u, 5u}) {
    std::vector<u8> run(n);
    for (std::size_t i = 0; i < n; ++i) run[i] = static_cast<u8>(expected.size() + i * 7);
    AppendByteRun(store, run.data(), n);
    expected.insert(expected.end(), run.begin(), run.end());
    ASSERT_EQ(std::vector<u8>(store.begin(), store.end()), expected) << "after " << n;
  }
}

}  // namespace

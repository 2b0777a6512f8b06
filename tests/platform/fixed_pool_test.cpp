#include "platform/fixed_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

TEST(FixedPool, BlocksAreDistinctReusedAndFreedWithThePool) {
  MEM_POOL pool = MemPoolInitFS(24, 4, 0);
  std::set<void*> blocks;
  for (int i = 0; i < 10; ++i) {  // grows past its first four blocks
    void* b = MemAllocFS(pool);
    std::memset(b, 0xAB, 24);
    EXPECT_TRUE(blocks.insert(b).second);
  }
  EXPECT_EQ(MemPoolCountFS(pool), 10u);
  void* freed = *blocks.begin();
  EXPECT_TRUE(MemFreeFS(freed));
  EXPECT_FALSE(MemFreeFS(nullptr));
  EXPECT_EQ(MemPoolCountFS(pool), 9u);
  EXPECT_EQ(MemAllocFS(pool), freed);
  // Freeing the pool takes the blocks still in use with it.
  EXPECT_TRUE(MemPoolFree(pool));
}

TEST(FixedPool, BlocksAreAlignedForAnyScalar) {
  MEM_POOL pool = MemPoolInitFS(3, 2, 0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(MemAllocFS(pool)) % alignof(std::max_align_t), 0u);
  MemPoolFree(pool);
}

}  // namespace

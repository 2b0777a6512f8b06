#include "platform/zeroed_array.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/types.h"

namespace {

bool AllZero(const ZeroedArray<u32>& a) {
  return std::all_of(a.data(), a.data() + a.size(), [](u32 v) { return v == 0; });
}

TEST(ZeroedArray, ZeroWhenMadeAgainInMemoryJustFreedAndAfterClear) {
  // Sizes below, at and above the point where an array is mapped on its own
  // (1 MB), and far above it.
  for (std::size_t size : {std::size_t{64}, std::size_t{262143}, std::size_t{262144}, std::size_t{1} << 22}) {
    {
      ZeroedArray<u32> dirty(size);
      std::fill(dirty.data(), dirty.data() + size, 0xDEADBEEFu);
    }
    ZeroedArray<u32> a(size);
    ASSERT_EQ(a.size(), size);
    EXPECT_TRUE(AllZero(a)) << size;
    a[0] = 1;
    a[size - 1] = 2;
    a.Clear();
    EXPECT_EQ(a.size(), size);
    EXPECT_TRUE(AllZero(a)) << size;
  }
}

TEST(ZeroedArray, CopiesAreDeepAndMovesEmptyTheSource) {
  ZeroedArray<u32> a(16);
  a[3] = 7;
  ZeroedArray<u32> copy = a;
  copy[3] = 8;
  EXPECT_EQ(a[3], 7u);
  copy = a;
  EXPECT_EQ(copy[3], 7u);

  ZeroedArray<u32> moved = std::move(a);
  EXPECT_EQ(moved[3], 7u);
  EXPECT_TRUE(a.empty());  // a moved-from array is empty
  EXPECT_EQ(a.data(), nullptr);
  moved = ZeroedArray<u32>();
  EXPECT_TRUE(moved.empty());
}

}  // namespace

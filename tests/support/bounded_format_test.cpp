#include "support/bounded_format.h"

#include <gtest/gtest.h>

namespace {

TEST(BoundedFormat, NeverWritesPastTheBuffer) {
  char buffer[8] = "";
  EXPECT_EQ(FormatInto(buffer, sizeof buffer, "%s-%d", "abcdef", 12), 7);
  EXPECT_STREQ(buffer, "abcdef-");
  EXPECT_EQ(FormatInto(buffer, 0, "%s", "x"), 0);
  FormatInto(buffer, sizeof buffer, "ab");
  EXPECT_EQ(AppendFormat(buffer, sizeof buffer, "%d", 123456), 5);
  EXPECT_STREQ(buffer, "ab12345");
  EXPECT_EQ(AppendFormat(buffer, sizeof buffer, "more"), 0);
  EXPECT_STREQ(buffer, "ab12345");
  EXPECT_EQ(FormatString(4, "%d", 98765), "987");
}

}  // namespace

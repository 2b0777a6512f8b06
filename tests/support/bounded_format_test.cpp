/*
 * Checks that bounded formatting and copying cut a text to the room given, keep the terminator
 * inside it and return the number of characters that call stored.
 */
#include "support/bounded_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BoundedFormat, NeverWritesPastTheBuffer) {
  char buffer[8] = "";
  EXPECT_EQ(FormatInto(buffer, sizeof buffer, "%s-%d", "abcdef", 12), 7);
  // The full text abcdef-12 has nine characters; eight bytes hold seven of them and the
  // terminator.
  EXPECT_STREQ(buffer, "abcdef-");
  EXPECT_EQ(FormatInto(buffer, 0, "%s", "x"), 0);
  FormatInto(buffer, sizeof buffer, "ab");
  // After ab there is room for five more characters, so 123456 loses its 6.
  EXPECT_EQ(AppendFormat(buffer, sizeof buffer, "%d", 123456), 5);
  EXPECT_STREQ(buffer, "ab12345");
  EXPECT_EQ(AppendFormat(buffer, sizeof buffer, "more"), 0);
  EXPECT_STREQ(buffer, "ab12345");
  EXPECT_EQ(FormatString(4, "%d", 98765), "987");
}

TEST(BoundedFormat, CopyCutsAsTheFormatDoes) {
  for (const char* text : {"", "a", "abcdefg", "abcdefgh", "abcdefghijkl"}) {
    for (int size : {1, 2, 7, 8, 9}) {
      char copied[16];
      char formatted[16];
      std::memset(copied, '#', sizeof copied);
      std::memset(formatted, '#', sizeof formatted);
      EXPECT_EQ(CopyInto(copied, size, text), FormatInto(formatted, size, "%s", text)) << text << " " << size;
      // Comparing the whole arrays also catches a differing write behind the terminator, against
      // the # filler.
      EXPECT_EQ(std::memcmp(copied, formatted, sizeof copied), 0) << text << " " << size;
    }
  }
}

TEST(BoundedFormat, CopyTakesTheBuffersOwnText) {
  char buffer[8] = "abcdef";
  // Source and target overlap: the text moves down two places within one buffer.
  EXPECT_EQ(CopyInto(buffer, sizeof buffer, buffer + 2), 4);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(CopyInto(buffer, sizeof buffer, buffer), 4);
  EXPECT_STREQ(buffer, "cdef");
}

}  // namespace

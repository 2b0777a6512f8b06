// Generated lines formatted without printf give printf's text, and every
// format or text the plain formatting cannot give is left to printf.
#include "codegen/plain_line_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

struct Formatted {
  bool plain = false;
  std::string text;      // the plain formatting's text, when it gave one
  std::string expected;  // vsnprintf's
  int length = -1;
  int expectedLength = -1;
};

Formatted Format(std::size_t size, const char* format, ...) {
  Formatted f;
  char plain[64];
  char reference[64];
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  f.plain = FormatPlainLine(plain, size, format, copy, &f.length);
  va_end(copy);
  f.expectedLength = std::vsnprintf(reference, size, format, args);
  va_end(args);
  if (f.plain) f.text = plain;
  f.expected = reference;
  return f;
}

TEST(PlainLineFormat, GivesPrintfsTextForStringsAndInts) {
  Formatted cases[] = {
      Format(64, "%s", "sbc hl, hl"),
      Format(64, "push %s", "de"),
      Format(64, "ld bc, %d", 0),
      Format(64, "add sp, %d", -2),
      Format(64, "ld hl, %d", INT_MAX),
      Format(64, "ld hl, %d", INT_MIN),
      Format(64, "%s %s, %d", "ld", "(ix+4)", 1234),
      Format(64, "%s", ""),
      Format(64, "100%% %s", "sure"),
      Format(11, "%s", "sbc hl, hl"),  // exactly fits with its zero
  };
  for (const Formatted& f : cases) {
    ASSERT_TRUE(f.plain) << f.expected;
    EXPECT_EQ(f.text, f.expected);
    EXPECT_EQ(f.length, f.expectedLength) << f.expected;
  }
}

TEST(PlainLineFormat, LeavesOtherFormatsAndLongTextsToPrintf) {
  Formatted cases[] = {
      Format(64, "ld hl, 0x%04X", 0x12AB),
      Format(64, "%u", 5u),
      Format(64, "%5s", "de"),
      Format(64, "%ld", 7L),
      Format(64, "trailing %"),
      Format(64, "%s", static_cast<const char*>(nullptr)),
      Format(10, "%s", "sbc hl, hl"),  // one byte short
      Format(4, "ld bc, %d", 1),
      Format(6, "%d", -12345),
  };
  for (const Formatted& f : cases) EXPECT_FALSE(f.plain) << f.expected;
}

}  // namespace

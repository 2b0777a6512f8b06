/*
 * Compares the hexadecimal and decimal writers with snprintf, which serves as the reference for
 * digits, padding, letter case and values wider than their field.
 */
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(u32 value, int width, char pad, bool upper) {
  char text[16];
  // What the writer returns bounds the string, so the text needs no terminator.
  return std::string(text, PutHex(text, value, width, pad, upper));
}

std::string Printf(const char* format, u32 value) {
  char text[32];
  int n = std::snprintf(text, sizeof text, format, value);
  return std::string(text, static_cast<std::size_t>(n));
}

// The hand-written fields give printf's text, padding and overlong values
// included.
TEST(NumberText, HexMatchesPrintf) {
  for (u32 value : {0u, 0x9u, 0xAu, 0xFu, 0x10u, 0x7Fu, 0xFFu, 0x100u, 0x190u, 0xFFFu, 0x1000u, 0xE123u, 0x10000u,
                    0xFFFFFu, 0x1000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Hex(value, 2, '0', false), Printf("%02x", value));
    EXPECT_EQ(Hex(value, 4, '0', false), Printf("%04x", value));
    // The width is a minimum: 0x9 becomes two spaces and a 9, while 0x1000 keeps its four digits.
    EXPECT_EQ(Hex(value, 3, ' ', false), Printf("%3x", value));
    EXPECT_EQ(Hex(value, 2, '0', true), Printf("%02X", value));
    EXPECT_EQ(Hex(value, 0, '0', true), Printf("%X", value));
  }
}

TEST(NumberText, DecimalMatchesPrintf) {
  // The values lie around the changes of digit count or have zeros inside, as 1005 does, where a
  // dropped zero would show.
  for (u32 value : {0u, 7u, 9u, 10u, 99u, 100u, 101u, 999u, 1000u, 1005u, 9999u, 10000u, 10005u, 65535u, 99999u,
                    100000u, 100007u, 999999u, 1000000u, 1000001u, 999999999u, 1000000000u, 4294967295u}) {
    char text[16];
    EXPECT_EQ(std::string(text, PutDecimal(text, value)), Printf("%u", value));
  }
}

}  // namespace

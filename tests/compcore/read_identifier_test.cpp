/*
 * Checks that ReadIdentifier skips leading blanks, fills a 33-byte buffer, reports success as 1 or
 * 0, and leaves the cursor after the whole identifier.
 */
#include "compcore/input/read_identifier.h"

#include <gtest/gtest.h>

#include <string>

#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"
#include "tests/common/source_line_fixture.h"

namespace {

using ReadIdentifierTest = SourceLineTest;

TEST_F(ReadIdentifierTest, KeepsThirtyTwoBytesAndConsumesTheRest) {
  std::string forty(40, 'a');
  // This byte lies past the 32 kept ones, so it must not show up in the buffer.
  forty[35] = 'z';
  Line("  " + forty + "+1");
  char buffer[33];
  EXPECT_EQ(ReadIdentifier(buffer, 0), 1);
  EXPECT_EQ(std::string(buffer), std::string(32, 'a'));
  EXPECT_EQ(*gSrcCursor, '+');
  EXPECT_EQ(gSrcColumn, 42);
}

TEST_F(ReadIdentifierTest, NothingWhereNoIdentifierStarts) {
  char buffer[33];
  for (const char* text : {"9abc", "+x", ""}) {
    Line(text);
    EXPECT_EQ(ReadIdentifier(buffer, 0), 0) << text;
    EXPECT_STREQ(buffer, "");
  }
  Line("_x1 rest");
  EXPECT_EQ(ReadIdentifier(buffer, 0), 1);
  EXPECT_STREQ(buffer, "_x1");
}

TEST_F(ReadIdentifierTest, DoubleByteCharactersAreNeverSplit) {
  gLeadByteTest = [](int c) { return c == 0x81 ? 1 : 0; };
  BuildCharClassTable();
  // The pair would need bytes 32 and 33, so both are dropped, yet the cursor still passes them and
  // the c.
  Line(std::string(31, 'b') + "\x81\x40" + "c;");
  char buffer[33];
  EXPECT_EQ(ReadIdentifier(buffer, 0), 1);
  EXPECT_EQ(std::string(buffer), std::string(31, 'b'));
  EXPECT_EQ(*gSrcCursor, ';');
}

}  // namespace

// Splitting text into source lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/source_lines.h"

namespace {

TEST(SourceLinesTest, LinesEndWithLfCrLfOrALoneCr) {
  struct Case {
    std::string text;
    std::size_t at;
    // In the order start, end, next, loneCr: end stops before the line end and next lies behind
    // it, so "ab\r\ncd" gives 2 and 4. A start past the text is pulled back to its length, as 7 is
    // to 3 for "abc".
    SourceLine want;
  } cases[] = {
      {"", 0, {0, 0, 0, false}},
      {"abc", 0, {0, 3, 3, false}},
      {"abc", 7, {3, 3, 3, false}},
      {"ab\ncd", 0, {0, 2, 3, false}},
      {"ab\ncd", 3, {3, 5, 5, false}},
      {"ab\r\ncd", 0, {0, 2, 4, false}},
      {"ab\rcd", 0, {0, 2, 3, true}},
      {"ab\r", 0, {0, 2, 3, true}},
      {"\n\n", 1, {1, 1, 2, false}},
      {"\r\r\n", 0, {0, 0, 1, true}},
      // Bytes with the high bit set and bytes next to the line ends' values.
      {"\x8a\x8d\x0b\x0c\x0e\x09\xff\xfe\x80z\n", 0, {0, 10, 11, false}},
  };
  for (const Case& c : cases) {
    SourceLine got = SourceLineAt(c.text, c.at);
    EXPECT_EQ(got.start, c.want.start) << c.text;
    EXPECT_EQ(got.end, c.want.end) << c.text;
    EXPECT_EQ(got.next, c.want.next) << c.text;
    // Only a CR with no LF right behind it counts as alone; in "\r\r\n" the first one does.
    EXPECT_EQ(got.loneCr, c.want.loneCr) << c.text;
  }
}

TEST(SourceLinesTest, ALineEndIsFoundAtEveryPlaceOfALongText) {
  for (const std::string end : {"\n", "\r", "\r\n"}) {
    for (std::size_t from = 0; from < 9; ++from) {
      // Trying each distance from each start would expose a scan that goes wrong where it passes
      // from one group of bytes to the next.
      for (std::size_t at = from; at < 40; ++at) {
        std::string text(48, 'x');
        // At most 41 of the 48 characters are used up, so text still follows the line end and a CR
        // is never last.
        text.replace(at, end.size(), end);
        SourceLine got = SourceLineAt(text, from);
        EXPECT_EQ(got.start, from);
        EXPECT_EQ(got.end, at) << from << " " << at;
        EXPECT_EQ(got.next, at + end.size()) << from << " " << at;
        EXPECT_EQ(got.loneCr, end == "\r") << from << " " << at;
      }
    }
  }
}

}  // namespace

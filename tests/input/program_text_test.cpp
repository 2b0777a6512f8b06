// The program text hands out its lines in place: each one must be the line
// SplitSourceLines cuts from the same bytes, with the facts the input needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compcore/input/seam_line_sources.h"

namespace {

std::string WithNulsBlank(std::string text) {
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

TEST(ProgramTextTest, EveryLineIsTheLineTheSplitterCuts) {
  using namespace std::string_literals;
  // NUL bytes at each place of an eight-byte word and next to line ends.
  std::string words;
  for (int at = 0; at < 8; ++at) {
    std::string word(8, 'w');
    word[static_cast<size_t>(at)] = '\0';
    words += word + (at % 3 == 0 ? "\r" : at % 3 == 1 ? "\r\n" : "\n");
  }
  const std::string texts[] = {
      "",
      "a",
      "a\n",
      "int a;\r\nint b;\rint c;\n\n",
      "\r\r\n\n\r",
      "\0"s,
      "x\0y\0\nz\0"s,
      "\0\n\0\r\0\r\n\0"s,
      "ab\0cd\0ef\0"s + std::string(40, 'q') + "\0\n"s,
      words,
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::Message() << '"' << WithNulsBlank(text) << '"');
    std::vector<i32> starts;
    std::vector<bool> loneCr;
    const std::vector<std::string> lines = SplitSourceLines(text, &starts, &loneCr);
    MemoryProgramText program(text);
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_TRUE(program.HasMore(i)) << i;
      const ProgramLine got = program.LineAt(i);
      EXPECT_EQ(std::string(got.bytes, got.length), lines[i]) << i;
      EXPECT_EQ(std::string(got.chars), WithNulsBlank(lines[i])) << i;
      const size_t nul = lines[i].find('\0');
      EXPECT_EQ(got.firstNul, nul == std::string::npos ? lines[i].size() : nul) << i;
      EXPECT_EQ(got.position, starts[i]) << i;
      EXPECT_EQ(got.loneCr, loneCr[i]) << i;
    }
    EXPECT_FALSE(program.HasMore(lines.size()));
    const ProgramLine past = program.LineAt(lines.size());
    EXPECT_EQ(past.length, 0u);
    EXPECT_STREQ(past.chars, "");
  }
}

}  // namespace

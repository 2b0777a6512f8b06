/*
 * Runs filter strings through SplitFileFilters and compares the description and pattern pairs, in
 * order, with the expected ones.
 */
#include "gui/app/file_filter.h"

#include <gtest/gtest.h>

namespace {

// The text's last character separates; an unpaired piece is dropped.
TEST(FileFilter, SplitsPairsAtTheLastCharacter) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  // In "A|a|B|" the final '|' yields A, a and B; B has no pattern, so one pair remains.
  const Case cases[] = {
      {"C Files (*.c)|*.c|All Files (*)|*|", {{"C Files (*.c)", "*.c"}, {"All Files (*)", "*"}}},
      {"Projects (*.vkp)!*.vkp!", {{"Projects (*.vkp)", "*.vkp"}}},
      {"A|a|B|", {{"A", "a"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const FileFilter& f : SplitFileFilters(c.text)) got.emplace_back(f.description, f.pattern);
    EXPECT_EQ(got, c.pairs) << c.text;
  }
}

}  // namespace

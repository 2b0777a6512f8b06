/*
 * Checks text lookup by number in resource modules: the English one opened from its built file,
 * and a small table made in the test. The English texts are compared with the message files in the
 * source tree, and LoadString is checked for how it fits a text into a caller's buffer.
 */
#include "platform/resource_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/test_catalogue.h"

namespace {

TEST(ResourceModule, EnglishModuleLoadsBesideTheProgram) {
  std::unique_ptr<ResourceModule> english = OpenEnglishModule();
  ASSERT_TRUE(english);
  ASSERT_NE(english->Find(5000), nullptr);
  EXPECT_GT(std::string(english->Find(5000)).size(), 0u);
  EXPECT_EQ(english->Find(-1), nullptr);
}

// Every text of the message files written without escapes, as the English
// module gives it back: each text is its own, whole and no more.
TEST(ResourceModule, EnglishModuleGivesEveryPlainTextOfItsMessageFiles) {
  std::unique_ptr<ResourceModule> english = OpenEnglishModule();
  ASSERT_TRUE(english);
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VEK_SOURCE_DIR) + "/resources/english")) {
    if (entry.path().extension() != ".msg") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      // NUMBER<tab>NAME<tab>ARGUMENTS<tab>TEXT
      std::size_t tab1 = line.find('\t');
      // The inner search finds the second tab and the outer one the third; everything after that
      // is text, further tabs included.
      std::size_t tab3 = line.find('\t', line.find('\t', tab1 + 1) + 1);
      ASSERT_NE(tab3, std::string::npos) << line;
      const std::string text = line.substr(tab3 + 1);
      if (text.find('\\') != std::string::npos) continue;
      const int id = std::stoi(line.substr(0, tab1));
      const char* loaded = english->Find(id);
      ASSERT_NE(loaded, nullptr) << id;
      EXPECT_EQ(loaded, text) << id;
      ++compared;
    }
  }
  // Keeps the test from passing when the folder gave few or no lines to compare.
  EXPECT_GT(compared, 100);
}

TEST(ResourceModule, MissingModuleIsReported) {
  std::string error;
  EXPECT_EQ(LoadedResourceModule::Open("no-such-module.so", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(ResourceModule, LoadStringCutsToTheBufferAndEmptiesOnMissingTexts) {
  TableResourceModule module({{1, "abcdef"}});
  // Four bytes hold three characters and the terminator, so "abcdef" becomes "abc" and the count
  // is 3.
  char buffer[4] = "zz";
  EXPECT_EQ(module.LoadString(1, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(module.LoadString(2, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  // Size 0 leaves no room even for a terminator, and the count is 0.
  EXPECT_EQ(module.LoadString(1, buffer, 0), 0);
}

}  // namespace

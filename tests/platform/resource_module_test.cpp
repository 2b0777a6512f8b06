#include "platform/resource_module.h"

#include <gtest/gtest.h>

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

TEST(ResourceModule, MissingModuleIsReported) {
  std::string error;
  EXPECT_EQ(LoadedResourceModule::Open("no-such-module.so", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(ResourceModule, LoadStringCutsToTheBufferAndEmptiesOnMissingTexts) {
  TableResourceModule module({{1, "abcdef"}});
  char buffer[4] = "zz";
  EXPECT_EQ(module.LoadString(1, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(module.LoadString(2, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(module.LoadString(1, buffer, 0), 0);
}

}  // namespace

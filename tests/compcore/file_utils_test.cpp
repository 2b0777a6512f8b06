/*
 * Checks path completion and file search against real files, then the counted string copy and the
 * version numbers. The fixture builds a scratch tree with two sibling directories, "cur" as the
 * working directory and "other" as the one passed in, and expected paths are built from these two.
 */
#include "support/file_utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch directory made current for the test.
class FileUtilsTest : public testing::Test {
 protected:
  FileUtilsTest() {
    // The process id keeps test processes running at the same time out of each other's trees.
    root_ = fs::temp_directory_path() / ("vek_file_utils_" + std::to_string(getpid()));
    fs::create_directories(root_ / "cur");
    fs::create_directories(root_ / "other");
    previous_ = fs::current_path();
    fs::current_path(root_ / "cur");
  }
  ~FileUtilsTest() override {
    // Step out first, or the process would be left with a deleted working directory.
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the text is written before a
  // search opens the file.
  void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  std::string Cur() const { return (root_ / "cur").string(); }
  std::string Other() const { return (root_ / "other").string(); }

  fs::path root_;
  fs::path previous_;
};

TEST_F(FileUtilsTest, MergePathCompletesNames) {
  const struct {
    const char* path;
    bool useOther;
    const char* ext;
    unsigned flags;
    std::string expected;
  } cases[] = {
      {"prog", false, "", 0, "/prog"},
      {"prog", false, "c", 0, "/prog.c"},
      {"prog.lib", false, ".c", 0, "/prog.lib"},
      {"prog.lib", false, ".c", kMergeForceExtension, "/prog.c"},
      {"sub\\prog", true, ".c", kMergeUseDirectory, "/sub/prog.c"},
      {"prog", true, "", 0, "/prog"},  // the directory counts only with flag 1
      {"a.b/prog", false, "c", 0, "/a.b/prog.c"},         // a dot of the directory is no extension
      {".hidden", false, "c", 0, "/.hidden.c"},           // nor is a leading dot
      {"sub\\x.c", true, "", kMergeUseDirectory, "/sub/x.c"},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    MergePath(path, c.useOther ? Other() : "", c.ext, c.flags);
    // Mirrors the rule under test: the directory passed in replaces the current one only when its
    // flag is set.
    std::string base = (c.flags & kMergeUseDirectory) ? Other() : Cur();
    EXPECT_EQ(path, base + c.expected) << c.path;
  }
  // An absolute path ignores the directory even with the flag, yet the forced extension still
  // replaces .c with .h.
  std::string absolute = "/abs/dir/x.c";
  MergePath(absolute, Other(), ".h", kMergeUseDirectory | kMergeForceExtension);
  EXPECT_EQ(absolute, "/abs/dir/x.h");
}

TEST_F(FileUtilsTest, SearchPrefersTheCurrentDirectory) {
  Write(root_ / "cur" / "both.lib", "current");
  Write(root_ / "other" / "both.lib", "other");
  Write(root_ / "other" / "only.lib", "other only");
  std::string found;
  std::FILE* file = SearchOpenFile("both.lib", Other(), "", "r", 0, &found);
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_EQ(found, Cur() + "/both.lib");

  // Absent from "cur", so the search completes the name to only.lib and goes on to "other".
  file = SearchOpenFile("only", Other(), ".lib", "r", 0, &found);
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_EQ(found, Other() + "/only.lib");

  // A failed search still sets the found name, to the last place tried.
  EXPECT_EQ(SearchOpenFile("none.lib", Other(), "", "r", 0, &found), nullptr);
  EXPECT_EQ(found, Other() + "/none.lib");
}

TEST_F(FileUtilsTest, FindFileAlongPath) {
  Write(root_ / "other" / "vek.cfg", "");
  std::string path;
  EXPECT_EQ(FindFileAlongPath(path, Other(), "vek.cfg", "", 0), 0);
  EXPECT_EQ(path, Other() + "/vek.cfg");
  EXPECT_EQ(FindFileAlongPath(path, Other(), "missing.cfg", "", 0), -1);
}

TEST(FileUtils, CountedCopiesAndVersion) {
  // Compared with a starting value because the counter is global and may not be zero here.
  i32 before = gCompilerAllocCount;
  char* copy = CopyString("text");
  EXPECT_STREQ(copy, "text");
  EXPECT_EQ(gCompilerAllocCount, before + 1);
  std::free(copy);
  // The word holds the version digits as hex digits, 0x725, while the parts combine in decimal: 7
  // * 100 + 2 * 10 + 5 = 725.
  EXPECT_EQ(GetCompilerVersionWord(), 0x725);
  EXPECT_EQ(GetVersionMajor() * 100 + GetVersionMinor() * 10 + GetVersionRevision(), 725);
  EXPECT_STREQ(GetVersionYear(), "2002");
}

}  // namespace

#include "platform/safe_file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/platform/temp_dir.h"

namespace {

int EntryCount(const std::string& dir) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(SafeFileWriteTest, ReplacesContentsAndKeepsPermissions) {
  TempDir dir;
  std::string path = dir / "p.vkp";
  WriteBytes(path, "old");
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileReplacing(path, "new contents"));
  EXPECT_EQ(ReadBytes(path), "new contents");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(EntryCount(dir.path()), 1);  // no temporary file left
}

TEST(SafeFileWriteTest, AFailedWriteLeavesThePreviousFileAsItWas) {
  TempDir dir;
  std::string readOnly = dir / "ro.vkp";
  WriteBytes(readOnly, "keep");
  chmod(readOnly.c_str(), 0444);
  EXPECT_FALSE(WriteFileReplacing(readOnly, "lost"));
  EXPECT_EQ(ReadBytes(readOnly), "keep");
  EXPECT_FALSE(WriteFileReplacing(dir / "no/such/dir/p.vkp", "x"));
  EXPECT_FALSE(WriteFileReplacing(dir.path(), "x"));  // a directory is no file
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

TEST(SafeFileWriteTest, WritesThroughASymbolicLink) {
  TempDir dir;
  std::string real = dir / "real.vkp";
  std::string link = dir / "link.vkp";
  WriteBytes(real, "old");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  ASSERT_TRUE(WriteFileReplacing(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "new");
}

}  // namespace

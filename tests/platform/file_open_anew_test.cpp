/*
 * Checks that OpenFileAnew gives a stdio stream on an emptied file while the file's permission
 * bits, links and names stay as they were. Each test works in a TempDir of its own. Most write
 * through WriteAnew, which opens, writes and closes, and then look at the result by path, since
 * the text is sure to be in the file only after the close.
 */
#include "platform/file_open_anew.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/platform/temp_dir.h"

namespace {

// Opens path anew with mode, writes text and closes; false when it could not open.
bool WriteAnew(const std::string& path, const char* mode, const std::string& text) {
  std::FILE* file = OpenFileAnew(path, mode);
  if (file == nullptr) return false;
  std::fputs(text.c_str(), file);
  // The text may still sit in the stream's buffer; fclose flushes it, so a flush that fails gives
  // false.
  return std::fclose(file) == 0;
}

TEST(FileOpenAnewTest, StartsAnExistingFileFromEmptyAndKeepsItsPermissions) {
  TempDir dir;
  for (const char* mode : {"w", "w+"}) {
    std::string path = dir / "out.rom";
    WriteBytes(path, "old contents, longer than the new");
    chmod(path.c_str(), 0666);  // more than the creation mask lets a new file have
    ASSERT_TRUE(WriteAnew(path, mode, "new")) << mode;
    EXPECT_EQ(ReadBytes(path), "new") << mode;
    EXPECT_EQ(ModeOf(path), 0666u) << mode;
    EXPECT_EQ(EntryCount(dir.path()), 1) << mode;
  }
}

TEST(FileOpenAnewTest, AnUpdateStreamReadsBackWhatItWrote) {
  TempDir dir;
  std::string path = dir / "out.rom";
  WriteBytes(path, "old");
  std::FILE* file = OpenFileAnew(path, "w+");
  ASSERT_NE(file, nullptr);
  std::fputs("record", file);
  // C asks for a repositioning call between writing and reading on one update stream.
  std::rewind(file);
  // Eight zeroed bytes hold the six of "record" and leave a terminator for the string comparison.
  char back[8] = {};
  EXPECT_EQ(std::fread(back, 1, sizeof back, file), 6u);
  EXPECT_STREQ(back, "record");
  std::fclose(file);
}

TEST(FileOpenAnewTest, ALinkedFileIsWrittenWhereEveryNameSeesIt) {
  TempDir dir;
  std::string real = dir / "real.brk";
  WriteBytes(real, "old");
  std::string symbolic = dir / "symbolic.brk";
  std::string hard = dir / "hard.brk";
  ASSERT_EQ(symlink(real.c_str(), symbolic.c_str()), 0);
  ASSERT_EQ(link(real.c_str(), hard.c_str()), 0);

  ASSERT_TRUE(WriteAnew(symbolic, "w", "through the link"));
  EXPECT_TRUE(std::filesystem::is_symlink(symbolic));
  EXPECT_EQ(ReadBytes(real), "through the link");
  EXPECT_EQ(ReadBytes(hard), "through the link");

  ASSERT_TRUE(WriteAnew(hard, "w", "through the second name"));
  EXPECT_EQ(ReadBytes(real), "through the second name");
  // The real file, the symbolic link and the hard link: writing through either name added no
  // entry.
  EXPECT_EQ(EntryCount(dir.path()), 3);
}

TEST(FileOpenAnewTest, OpensWhatFopenOpensAndNothingElse) {
  TempDir dir;
  std::string readOnly = dir / "ro.brk";
  WriteBytes(readOnly, "keep");
  chmod(readOnly.c_str(), 0444);
  bool writable = access(readOnly.c_str(), W_OK) == 0;  // a superuser may write it
  EXPECT_EQ(WriteAnew(readOnly, "w", "new"), writable);
  EXPECT_EQ(ReadBytes(readOnly), writable ? "new" : "keep");
  EXPECT_EQ(ModeOf(readOnly), 0444u);

  EXPECT_TRUE(WriteAnew(dir / "fresh.brk", "w", "made"));
  EXPECT_EQ(ReadBytes(dir / "fresh.brk"), "made");
  EXPECT_FALSE(WriteAnew(dir / "no/such/dir/p.brk", "w", "x"));
  EXPECT_FALSE(WriteAnew(dir.path(), "w", "x"));  // a directory is no file
  // Only ro.brk and fresh.brk: the opens that failed left nothing behind.
  EXPECT_EQ(EntryCount(dir.path()), 2);
}

}  // namespace

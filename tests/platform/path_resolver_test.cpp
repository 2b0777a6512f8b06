/*
 * Checks how paths spelled with another letter case or with backslashes are matched to the names
 * stored on disk. ResolveExistingPath needs the whole path to exist, while ResolvePathForWrite
 * also serves a file still to be made. The last test covers the file attribute calls, where
 * FileExists finds a name in another case too.
 */
#include "platform/path_resolver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/file_attributes.h"
#include "tests/platform/temp_dir.h"

namespace {

TEST(PathResolverTest, FindsStoredPathsWhateverTheirCaseAndSeparators) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Bios/Sub");
  WriteBytes(dir / "Bios/ColdLoad.BIN", "c");
  WriteBytes(dir / "Bios/Sub/a.txt", "lower");
  WriteBytes(dir / "Bios/Sub/A.txt", "upper");
  WriteBytes(dir / "Bios/Sub/B.txt", "B");
  WriteBytes(dir / "Bios/Sub/b.TXT", "b");
  struct Case {
    std::string spelled;
    std::optional<std::string> found;
  } cases[] = {
      {dir.path() + "\\bios\\coldload.bin", dir / "Bios/ColdLoad.BIN"},
      {dir / "BIOS//COLDLOAD.bin", dir / "Bios/ColdLoad.BIN"},
      {dir / "bios/sub/A.txt", dir / "Bios/Sub/A.txt"},   // the exact name wins over a.txt
      {dir / "bios/sub/b.txt", dir / "Bios/Sub/B.txt"},   // of two others, the first in byte order
      {dir / "bios/missing.bin", std::nullopt},
      {"", std::nullopt},
  };
  // Among names that differ only in case, the byte order decides when none is exact: B (0x42)
  // comes before b (0x62), so b.txt finds B.txt and not b.TXT.
  for (const Case& c : cases) EXPECT_EQ(ResolveExistingPath(c.spelled), c.found) << c.spelled;
}

TEST(PathResolverTest, ResolvesTheDirectoryOfAFileToBeWritten) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Projects");
  WriteBytes(dir / "Projects/Old.vkp", "");
  // The folder takes its stored case, and the name of the new file stays as spelled.
  EXPECT_EQ(ResolvePathForWrite(dir.path() + "\\projects\\New.vkp"), dir / "Projects/New.vkp");
  EXPECT_EQ(ResolvePathForWrite(dir / "PROJECTS/old.VKP"), dir / "Projects/Old.vkp");
  // With no such folder the path comes back unchanged, so the failure is left to the write itself.
  EXPECT_EQ(ResolvePathForWrite(dir / "nowhere/x.vkp"), dir / "nowhere/x.vkp");
  EXPECT_EQ(ResolvePathForWrite("plain.vkp"), "plain.vkp");
}

TEST(PathResolverTest, ComparesNamesWithoutCase) {
  EXPECT_TRUE(EqualNoCase("/Opt/Factory.VKP", "/opt/factory.vkp"));
  EXPECT_FALSE(EqualNoCase("/opt/factory.vkp", "/opt/factory.vkp "));
  // Only letter case is folded; separators must already agree.
  EXPECT_FALSE(EqualNoCase("a/b", "a\\b"));
}

TEST(PathResolverTest, TurnsEveryBackslashIntoASlash) {
  for (std::string path : {"", "/a/b.lib", "\\", "a\\b", "\\\\a\\\\", "C:\\LIB\\x.lib\\", "a/b\\c/d"}) {
    std::string expected = path;
    // Each backslash is replaced by itself: a doubled one gives two slashes, with no joining.
    for (char& c : expected) c = c == '\\' ? '/' : c;
    EXPECT_EQ(ToHostSeparators(path), expected) << path;
  }
}

TEST(FileAttributesTest, ReportsExistenceAndTheReadOnlyMark) {
  TempDir dir;
  std::string path = dir / "P.vkp";
  WriteBytes(path, "");
  chmod(path.c_str(), 0444);
  EXPECT_TRUE(FileExists(dir / "p.VKP"));
  EXPECT_FALSE(FileExists(dir / "q.vkp"));
  EXPECT_TRUE(IsFileReadOnly(path));
  ASSERT_TRUE(ClearFileReadOnly(path));
  EXPECT_FALSE(IsFileReadOnly(path));
  struct stat st;
  stat(path.c_str(), &st);
  // 0444 with the owner's 0200 added is 0644; group and others still cannot write.
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // only the owner's write bit added
  // A missing file does not count as read-only, yet clearing its mark fails.
  EXPECT_FALSE(IsFileReadOnly(dir / "q.vkp"));
  EXPECT_FALSE(ClearFileReadOnly(dir / "q.vkp"));
}

}  // namespace

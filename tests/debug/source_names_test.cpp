// The debugger's matching of a recorded source name with a file the user
// names: one file by identity or spelling, letter case counting; a bare name
// stands for any file of that name, letter case counting too.
#include "session/source_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/platform/temp_dir.h"

namespace {

TEST(RecordedSourceIs, NamesCompareWithLetterCaseAndFilesByIdentity) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir / "other").c_str(), 0700), 0);
  WriteBytes(dir / "a.c", "int a;\n");
  WriteBytes(dir / "A.c", "int A;\n");
  WriteBytes(dir / "other/a.c", "int other;\n");
  ASSERT_EQ(::link((dir / "a.c").c_str(), (dir / "sub/hard.c").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "a.c").c_str(), (dir / "sub/soft.c").c_str()), 0);
  const std::string recorded = dir / "a.c";
  struct Case {
    std::string given;
    bool same;
  } const cases[] = {
      {recorded, true},
      {dir / "sub/../a.c", true},
      {dir / "sub/hard.c", true},
      {dir / "sub/soft.c", true},
      {"a.c", true},
      {dir / "A.c", false},        // another file, another letter case
      {dir / "A.C", false},        // no file of that spelling
      {"A.c", false},
      {"A.C", false},
      {dir / "other/a.c", false},  // another file of the same name
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordedSourceIs(recorded, c.given), c.same) << c.given;
  // A name recorded bare stands for a file of that name.
  EXPECT_TRUE(RecordedSourceIs("a.c", dir / "other/a.c"));
  EXPECT_FALSE(RecordedSourceIs("a.c", dir / "A.c"));
}

}  // namespace

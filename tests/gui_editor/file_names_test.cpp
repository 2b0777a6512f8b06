// Which open buffer a name means: names compare with their letter case, so
// that A.c and a.c beside each other are two files; every name of one file
// (a hard link, a symbolic link, a path through "..") means that file; a
// name not found as spelled is looked up without regard to case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/editor/edit_model.h"
#include "gui/editor/editor_set.h"
#include "tests/gui_editor/edit_fixture.h"

namespace {

using FileNamesTest = EditorTest;

TEST_F(FileNamesTest, ABufferHoldsEveryNameOfItsFileAndNoOther) {
  WriteBytes(dir / "a.c", "lower\n");
  WriteBytes(dir / "A.c", "upper\n");
  WriteBytes(dir / "only.c", "only\n");
  ASSERT_EQ(::link((dir / "a.c").c_str(), (dir / "hard.c").c_str()), 0);
  std::filesystem::create_symlink("a.c", dir / "soft.c");
  std::filesystem::create_directory(dir / "sub");
  cBufFile lower(dir / "a.c", false);
  cBufFile only(dir / "only.c", false);
  struct Case {
    const cBufFile* buffer;
    std::string name;
    bool holds;
  } cases[] = {
      {&lower, dir / "a.c", true},
      {&lower, dir / "A.c", false},
      {&lower, dir / "hard.c", true},
      {&lower, dir / "soft.c", true},
      {&lower, dir / "sub/../a.c", true},
      {&lower, dir / "HARD.C", true},  // not found as spelled: hard.c
      {&lower, dir / "only.c", false},
      {&only, dir / "ONLY.C", true},
      {&only, dir / "Only.c", true},
      {&only, dir / "a.c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.buffer->HoldsFile(c.name), c.holds) << c.name;
}

// Two editors of a set, on A.c and on a.c: the second open makes its own
// buffer, and an edit saved there changes a.c only.
TEST_F(FileNamesTest, FilesThatDifferInLetterCaseAreTwoDocuments) {
  WriteBytes(dir / "A.c", "upper\n");
  WriteBytes(dir / "a.c", "lower\n");
  EditorSet files;
  std::unique_ptr<EditModel> upper = EditModel::Open(dir / "A.c", &files);
  std::unique_ptr<EditModel> lower = EditModel::Open(dir / "a.c", &files);
  EXPECT_NE(&upper->buffer(), &lower->buffer());
  EXPECT_EQ(files.FindOpenBuffer(dir / "a.c"), &lower->buffer());
  EXPECT_EQ(files.FindOpenBuffer(dir / "A.c"), &upper->buffer());
  lower->SetCaretPosition(PackPosition(0, 0));
  lower->OnChar('!');
  ASSERT_TRUE(lower->Save());
  EXPECT_EQ(ReadBytes(dir / "a.c"), "!lower\n");
  EXPECT_EQ(ReadBytes(dir / "A.c"), "upper\n");
  // Another name of a.c shares its buffer.
  ASSERT_EQ(::link((dir / "a.c").c_str(), (dir / "other.c").c_str()), 0);
  std::unique_ptr<EditModel> other = EditModel::Open(dir / "other.c", &files);
  EXPECT_EQ(&other->buffer(), &lower->buffer());
}

}  // namespace

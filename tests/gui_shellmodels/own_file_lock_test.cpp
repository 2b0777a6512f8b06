#include "gui/shellmodels/own_file_lock.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/xerr.h"
#include "tests/platform/temp_dir.h"

namespace {

// Work runs with the lock given up; the lock is taken again after it, also
// when the work throws.
TEST(OwnFileLock, WorkRunsUnlockedAndTheLockComesBack) {
  TempDir dir;
  const std::string file = dir / "vek";
  WriteBytes(file, "program");
  OwnExecutableLock lock(file);
  LockOwnExecutable(lock);
  bool freeDuringWork = false;
  const int result = WithOwnExecutableUnlocked([&] {
    freeDuringWork = FreeForWriting(file);
    return 7;
  }, lock);
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(freeDuringWork);
  EXPECT_TRUE(lock.held());
  EXPECT_THROW(WithOwnExecutableUnlocked([] { throw std::runtime_error("write failed"); }, lock),
               std::runtime_error);
  EXPECT_TRUE(lock.held());
  EXPECT_FALSE(FreeForWriting(file));
}

// A file that cannot be held is the numbered open failure.
TEST(OwnFileLock, AFileThatCannotBeHeldThrows) {
  TempDir dir;
  OwnExecutableLock lock(dir / "gone");
  try {
    LockOwnExecutable(lock);
    ADD_FAILURE() << "no exception";
  } catch (const xFileOpen& e) {
    EXPECT_EQ(e.msgNo(), kMsgOwnFileNotOpened);
  }
  EXPECT_THROW(WithOwnExecutableUnlocked([] {}, lock), xFileOpen);
}

}  // namespace

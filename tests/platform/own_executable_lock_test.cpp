#include "platform/own_executable_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/platform/temp_dir.h"

namespace {

// While the lock is held a writer that asks first is refused; it may have
// the file once the lock is given back. Taking it twice keeps one hold.
TEST(OwnExecutableLock, RefusesAWriterThatAsksWhileHeld) {
  TempDir dir;
  const std::string file = dir / "vek";
  WriteBytes(file, "program");
  OwnExecutableLock lock(file);
  EXPECT_TRUE(FreeForWriting(file));
  ASSERT_TRUE(lock.Lock());
  EXPECT_TRUE(lock.held());
  EXPECT_FALSE(FreeForWriting(file));
  EXPECT_TRUE(lock.Lock());
  lock.Unlock();
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(FreeForWriting(file));
  lock.Unlock();  // nothing held: nothing happens
  {
    OwnExecutableLock scoped(file);
    ASSERT_TRUE(scoped.Lock());
    EXPECT_FALSE(FreeForWriting(file));
  }
  EXPECT_TRUE(FreeForWriting(file));
}

TEST(OwnExecutableLock, AMissingFileIsNotHeld) {
  TempDir dir;
  OwnExecutableLock lock(dir / "gone");
  EXPECT_FALSE(lock.Lock());
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(lock.error(), ENOENT);
  EXPECT_FALSE(FreeForWriting(dir / "gone"));
}

// Without a path it holds the running program.
TEST(OwnExecutableLock, HoldsTheRunningProgramByDefault) {
  OwnExecutableLock lock;
  EXPECT_EQ(lock.path(), std::filesystem::read_symlink("/proc/self/exe").string());
  ASSERT_TRUE(lock.Lock());
  EXPECT_FALSE(FreeForWriting(lock.path()));
}

}  // namespace

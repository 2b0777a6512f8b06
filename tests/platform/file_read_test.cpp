// Whole-file reads: every length is read whole, a regular file of known
// length in one read call, and anything else is refused with its reason.
#include "platform/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/platform/failing_read.h"
#include "tests/platform/temp_dir.h"

namespace {

// While it lives, counts the read calls and passes them on.
class ScopedCountingRead {
 public:
  ScopedCountingRead() {
    gCalls = 0;
    SetFileReadCall(&Read);
  }
  ~ScopedCountingRead() { SetFileReadCall(nullptr); }
  ScopedCountingRead(const ScopedCountingRead&) = delete;
  ScopedCountingRead& operator=(const ScopedCountingRead&) = delete;
  int calls() const { return gCalls; }

 private:
  static ssize_t Read(int fd, void* buffer, std::size_t size) {
    ++gCalls;
    return ::read(fd, buffer, size);
  }
  static inline int gCalls = 0;
};

std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(FileReadTest, ReadsEveryLengthWholeAndAKnownLengthInOneCall) {
  struct Case {
    std::size_t length;
    int calls;  // an empty file is read until the read gives nothing
  };
  const Case cases[] = {{0, 1}, {1, 1}, {25, 1}, {4096, 1}, {4097, 1}, {200000, 1}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string path = dir / ("f" + std::to_string(c.length));
    const std::string bytes = Pattern(c.length);
    WriteBytes(path, bytes);
    std::string read = "left over";
    ScopedCountingRead counting;
    ASSERT_EQ(ReadRegularFile(path, &read), FileReadStatus::kRead);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(counting.calls(), c.calls);
  }
}

TEST(FileReadTest, RefusesWhatIsNoWholeRegularFile) {
  TempDir dir;
  WriteBytes(dir / "text", Pattern(300));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool failingRead;
    FileReadStatus status;
  };
  const Case cases[] = {
      {dir / "missing", false, FileReadStatus::kMissing},
      {dir / "missing/deeper", false, FileReadStatus::kMissing},
      {dir / "text/deeper", false, FileReadStatus::kMissing},
      {dir.path(), false, FileReadStatus::kNotRegular},
      {dir / "fifo", false, FileReadStatus::kNotRegular},
      {dir / "text", true, FileReadStatus::kFailed},  // fails after its first bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string read = "left over";
    if (c.failingRead) {
      ScopedFailingRead failing;
      EXPECT_EQ(ReadRegularFile(c.path, &read), c.status);
    } else {
      EXPECT_EQ(ReadRegularFile(c.path, &read), c.status);
    }
    EXPECT_EQ(read, "");
  }
}

}  // namespace

namespace {

// A bounded read takes an input of any kind up to its bound and stops an
// endless one just past it.
TEST(FileReadTest, ABoundedReadEndsAtItsBound) {
  TempDir dir;
  struct Case {
    const char* path;
    std::size_t bytes;  // of the file made at path (none for a device)
    std::size_t limit;
    BoundedReadStatus status;
  } cases[] = {
      {"exact", 70000, 70000, BoundedReadStatus::kRead},
      {"over", 70001, 70000, BoundedReadStatus::kTooLong},
      {"empty", 0, 10, BoundedReadStatus::kRead},
      {"/dev/zero", 0, 200000, BoundedReadStatus::kTooLong},
      {"/dev/null", 0, 10, BoundedReadStatus::kRead},
  };
  for (const Case& c : cases) {
    const bool device = c.path[0] == '/';
    const std::string path = device ? std::string(c.path) : dir / c.path;
    if (!device) WriteBytes(path, std::string(c.bytes, 'x'));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    std::string bytes = "left";
    int error = 0;
    EXPECT_EQ(ReadToEndBounded(fd, c.limit, &bytes, &error), c.status) << c.path;
    EXPECT_EQ(bytes.size(), c.status == BoundedReadStatus::kRead ? c.bytes : 0u) << c.path;
    ::close(fd);
  }
  // A folder fails with its reason.
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC);
  std::string bytes;
  int error = 0;
  EXPECT_EQ(ReadToEndBounded(folder, 100, &bytes, &error), BoundedReadStatus::kFailed);
  EXPECT_EQ(error, EISDIR);
  ::close(folder);
}

}  // namespace

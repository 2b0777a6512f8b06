// Whole-file reads: every length is read whole, a regular file of known
// length in one read call, and anything else is refused with its reason.
#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

FileReadCall gReadCall = nullptr;

ssize_t ReadSome(int fd, void* buffer, std::size_t size) {
  return gReadCall != nullptr ? gReadCall(fd, buffer, size) : ::read(fd, buffer, size);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens a regular file for reading into fd (kRead), or says why not.
// Non-blocking, so that opening a FIFO without a writer returns at once.
FileReadStatus OpenRegular(const std::string& path, FileDescriptor* fd, struct stat* st) {
  fd->reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd->get() < 0) return errno == ENOENT || errno == ENOTDIR ? FileReadStatus::kMissing : FileReadStatus::kFailed;
  if (::fstat(fd->get(), st) != 0) return FileReadStatus::kFailed;
  return S_ISREG(st->st_mode) ? FileReadStatus::kRead : FileReadStatus::kNotRegular;
}

}  // namespace

void SetFileReadCall(FileReadCall call) { gReadCall = call; }

std::FILE* OpenRegularFile(const std::string& path, const char* mode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::FILE* file = regular && ::fcntl(fd, F_SETFL, 0) == 0 ? ::fdopen(fd, mode) : nullptr;
  if (file == nullptr) {
    const int error = regular ? errno : EINVAL;
    ::close(fd);
    errno = error;
  }
  return file;
}

FileReadStatus ReadRegularFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  FileDescriptor fd(-1);
  struct stat st;
  if (const FileReadStatus opened = OpenRegular(path, &fd, &st); opened != FileReadStatus::kRead) return opened;

  // Read straight into the text, sized by the file's length plus one byte
  // (one call for a regular file); a file that grows meanwhile is read to its
  // end. A read that stops short at exactly the length the file had is its
  // end: a regular file has no more bytes to give, and no second call asks.
  std::string text;
  std::size_t length = 0;
  const std::size_t known = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  text.resize(known > 0 ? known + 1 : 16384);
  for (;;) {
    if (length == text.size()) text.resize(text.size() * 2);
    ssize_t n = ReadSome(fd.get(), text.data() + length, text.size() - length);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileReadStatus::kFailed;
    }
    length += static_cast<std::size_t>(n);
    if (known > 0 && length == known && length < text.size()) break;
  }
  text.resize(length);
  *bytes = std::move(text);
  return FileReadStatus::kRead;
}

FileReadStatus ReadRegularFileBounded(const std::string& path, std::size_t limit, std::string* bytes) {
  bytes->clear();
  FileDescriptor fd(-1);
  struct stat st;
  if (const FileReadStatus opened = OpenRegular(path, &fd, &st); opened != FileReadStatus::kRead) return opened;
  int error = 0;
  switch (ReadToEndBounded(fd.get(), limit, bytes, &error)) {
    case BoundedReadStatus::kRead: return FileReadStatus::kRead;
    case BoundedReadStatus::kTooLong: return FileReadStatus::kTooLong;
    case BoundedReadStatus::kFailed: break;
  }
  errno = error;
  return FileReadStatus::kFailed;
}

BoundedReadStatus ReadToEndBounded(int fd, std::size_t limit, std::string* bytes, int* error) {
  bytes->clear();
  // Read straight into the text: a regular file in one buffer of its length
  // (and a byte, to see its end), a pipe or a device in growing steps.
  struct stat st;
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  if (sized && static_cast<std::size_t>(st.st_size) > limit) return BoundedReadStatus::kTooLong;
  std::string text;
  text.resize(sized ? static_cast<std::size_t>(st.st_size) + 1 : std::min<std::size_t>(limit + 1, 65536));
  std::size_t length = 0;
  for (;;) {
    if (length == text.size()) {
      if (length > limit) return BoundedReadStatus::kTooLong;
      text.resize(std::min(text.size() * 2, limit + 1));
    }
    const ssize_t n = ReadSome(fd, text.data() + length, text.size() - length);
    if (n > 0) {
      length += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    *error = errno;
    return BoundedReadStatus::kFailed;
  }
  if (length > limit) return BoundedReadStatus::kTooLong;
  text.resize(length);
  *bytes = std::move(text);
  return BoundedReadStatus::kRead;
}

#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

 private:
  int fd_;
};

}  // namespace

void SetFileReadCall(FileReadCall call) { gReadCall = call; }

FileReadStatus ReadRegularFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? FileReadStatus::kMissing : FileReadStatus::kFailed;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return FileReadStatus::kFailed;
  if (!S_ISREG(st.st_mode)) return FileReadStatus::kNotRegular;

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

#include "platform/safe_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

std::atomic<unsigned> gTempCounter{0};

// The file a write lands in: the file a symbolic link leads to, else the
// path. None for a link that leads nowhere (dangling, or a loop): replacing
// it would turn the link into a file of its own.
std::optional<std::string> FinalTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return std::nullopt;
  return std::string(real);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, WriteDurability durability) : durability_(durability) {
  if (path.empty()) return;
  std::optional<std::string> resolved = FinalTarget(path);
  if (!resolved) return;
  target_ = std::move(*resolved);
  struct stat old;
  hadOld_ = ::stat(target_.c_str(), &old) == 0;
  if (hadOld_ && (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0)) return;
  oldMode_ = hadOld_ ? old.st_mode & 07777 : 0;

  std::size_t slash = target_.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  temp_ = dir + "." + base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1));

  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ok_ = fd_ >= 0;
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  ok_ = false;
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
}

bool FileReplacement::Write(std::string_view bytes) {
  if (ok_ && !WriteAll(fd_, bytes)) Discard();
  return ok_;
}

bool FileReplacement::Commit() {
  if (!ok_) return false;
  bool ok = !hadOld_ || ::fchmod(fd_, static_cast<mode_t>(oldMode_)) == 0;
  if (ok && durability_ == WriteDurability::kSynced) ok = ::fsync(fd_) == 0;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok) ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
  ok_ = false;
  return ok;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, WriteDurability durability) {
  FileReplacement file(path, durability);
  return file.Write(bytes) && file.Commit();
}

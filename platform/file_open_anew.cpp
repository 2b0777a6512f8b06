#include "platform/file_open_anew.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// True when path names a file that can go and come back unnoticed: a regular
// file (not reached through a link) that is ours, writable and singly linked.
bool IsPlainOwnFile(const std::string& path, mode_t* permissions) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & S_IWUSR) == 0) return false;
  *permissions = st.st_mode & 07777;
  return true;
}

// Makes path anew with the given permissions; null when it cannot.
std::FILE* CreateExclusive(const std::string& path, const char* mode, mode_t permissions) {
  int access = std::strchr(mode, '+') != nullptr ? O_RDWR : O_WRONLY;
  int fd = ::open(path.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
  if (fd < 0) return nullptr;
  // The creation mask may have taken bits the old file had.
  std::FILE* file = ::fchmod(fd, permissions) == 0 ? ::fdopen(fd, mode) : nullptr;
  if (file == nullptr) {
    ::close(fd);
    ::unlink(path.c_str());
  }
  return file;
}

}  // namespace

std::FILE* OpenFileAnew(const std::string& path, const char* mode) {
  mode_t permissions = 0;
  if (IsPlainOwnFile(path, &permissions) && ::unlink(path.c_str()) == 0) {
    if (std::FILE* file = CreateExclusive(path, mode, permissions)) return file;
  }
  return std::fopen(path.c_str(), mode);
}

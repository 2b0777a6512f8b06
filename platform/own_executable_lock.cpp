/*
 * Holds a shared flock through an open descriptor: fd_ is the lock, taken by Lock and given back
 * by Unlock or the destructor. FreeForWriting asks from the writer's side with an exclusive
 * request.
 */
#include "platform/own_executable_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

std::string RunningProgram() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace

OwnExecutableLock::OwnExecutableLock(std::string path)
    : path_(path.empty() ? RunningProgram() : std::move(path)) {}

OwnExecutableLock::~OwnExecutableLock() { Unlock(); }

bool OwnExecutableLock::Lock() {
  if (fd_ >= 0) return true;
  // Close-on-exec keeps a program started from here from inheriting the descriptor, and the lock
  // with it.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = path_.empty() ? ENOENT : errno;
    return false;
  }
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    // Saved before close, which may change errno.
    error_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  error_ = 0;
  return true;
}

void OwnExecutableLock::Unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor gives the lock back
  fd_ = -1;
}

bool FreeForWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Closing drops the trial lock, so the answer holds for that moment only.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

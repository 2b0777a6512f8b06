#include "tests/common/stopped_save.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "platform/safe_file_write.h"

namespace {

ino_t gFileInode = 0;
std::size_t gBytesLeft = 0;

// The new file and the journal are written whole; the file's own bytes stop
// after the count.
ssize_t WriteThenKill(int fd, const void* data, size_t count) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_ino != gFileInode) return ::write(fd, data, count);
  const ssize_t written = ::write(fd, data, std::min(count, gBytesLeft));
  if (written > 0) gBytesLeft -= static_cast<std::size_t>(written);
  if (gBytesLeft == 0) std::raise(SIGKILL);
  return written;
}

}  // namespace

bool StopSaveInPlace(const std::string& path, const std::string& text, std::size_t bytes) {
  struct stat file;
  if (::stat(path.c_str(), &file) != 0 || bytes == 0) return false;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    gFileInode = file.st_ino;
    gBytesLeft = bytes;
    SetFileWriteCall(&WriteThenKill);
    _exit(WriteFileReplacing(path, text) ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

#include "tests/common/stopped_save.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/safe_file_write.h"

namespace {

ino_t gFileInode = 0;
std::size_t gWritesLeft = 0;

// The new file and the journal are written whole; the writes of the file's
// own bytes stop after the count, as a kill between two of them stops them.
ssize_t WriteThenKill(int fd, const void* data, size_t count) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_ino != gFileInode) return ::write(fd, data, count);
  if (gWritesLeft == 0) std::raise(SIGKILL);
  --gWritesLeft;
  return ::write(fd, data, count);
}

}  // namespace

bool StopSaveInPlace(const std::string& path, const std::string& text, std::size_t writes) {
  struct stat file;
  if (::stat(path.c_str(), &file) != 0) return false;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    gFileInode = file.st_ino;
    gWritesLeft = writes;
    SetFileWriteCall(&WriteThenKill);
    _exit(WriteFileReplacing(path, text) ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Input files of the stage tool: every subcommand reads its files through
// ReadStageFile, so an unreadable file is reported and ends the same way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/vekstage/stage_command.h"

namespace {

int CannotRead(const std::string& path, int error) {
  std::fprintf(stderr, "vekstage: %s: cannot read: %s\n", path.c_str(), std::strerror(error));
  return kStageNoInput;
}

}  // namespace

int ReadStageFile(const std::string& path, std::string* contents) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CannotRead(path, errno);
  // Read straight into the text: a regular file in one buffer of its length
  // (and a byte, to see its end), a pipe or a device in growing steps.
  struct stat st;
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  std::string text(sized ? static_cast<size_t>(st.st_size) + 1 : size_t{65536}, '\0');
  size_t length = 0;
  for (;;) {
    if (length == text.size()) text.resize(text.size() * 2);
    ssize_t n = ::read(fd, text.data() + length, text.size() - length);
    if (n > 0) {
      length += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    // A directory fails here (EISDIR), as does an I/O error part way.
    int error = errno;
    ::close(fd);
    return CannotRead(path, error);
  }
  text.resize(length);
  ::close(fd);
  *contents = std::move(text);
  return kStageOk;
}

// Input files of the stage tool: every subcommand reads its files through
// ReadStageFile, so an unreadable file is reported and ends the same way.
#include <fcntl.h>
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
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    // A directory fails here (EISDIR), as does an I/O error part way.
    int error = errno;
    ::close(fd);
    return CannotRead(path, error);
  }
  ::close(fd);
  *contents = std::move(text);
  return kStageOk;
}

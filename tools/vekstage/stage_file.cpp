// Input files of the stage tool: every subcommand reads its files through
// ReadStageFile, so an unreadable file is reported and ends the same way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/vekstage/stage_command.h"

namespace {

int CannotRead(const std::string& path, int error) {
  std::fprintf(stderr, "vekstage: %s: cannot read: %s\n", path.c_str(), std::strerror(error));
  return kStageNoInput;
}

}  // namespace

namespace {

// Reads the file to its end, failing as ReadStageFile says. A regular file
// that is not to be kept goes through a buffer that is never cleared and
// leaves contents empty.
int ReadWhole(const std::string& path, bool keepRegular, std::string* contents, bool* kept) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CannotRead(path, errno);
  // Read straight into the text: a regular file in one buffer of its length
  // (and a byte, to see its end), a pipe or a device in growing steps.
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool sized = regular && st.st_size > 0;
  const size_t size = sized ? static_cast<size_t>(st.st_size) + 1 : size_t{65536};
  const bool keep = keepRegular || !regular;
  std::string text;
  std::unique_ptr<char[]> through;
  if (keep) {
    text.resize(size);
  } else {
    through = std::make_unique_for_overwrite<char[]>(size);
  }
  size_t length = 0;
  for (;;) {
    if (keep && length == text.size()) text.resize(text.size() * 2);
    char* at = keep ? text.data() + length : through.get();
    ssize_t n = ::read(fd, at, keep ? text.size() - length : size);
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
  ::close(fd);
  if (keep) text.resize(length);
  *contents = std::move(text);
  *kept = keep;
  return kStageOk;
}

}  // namespace

int ReadStageFile(const std::string& path, std::string* contents) {
  bool kept = false;
  return ReadWhole(path, true, contents, &kept);
}

int ReadStageFileUnlessRegular(const std::string& path, std::string* contents, bool* kept) {
  return ReadWhole(path, false, contents, kept);
}

// Input files of the stage tool: every subcommand reads its files through
// ReadStageFile, so an unreadable file is reported and ends the same way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file_read.h"
#include "tools/vekstage/stage_command.h"

namespace {

int CannotRead(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "vekstage: %s: cannot read: %s\n", path.c_str(), why.c_str());
  return kStageNoInput;
}

int CannotRead(const std::string& path, int error) { return CannotRead(path, std::strerror(error)); }


// A regular file that is not kept goes through a buffer and leaves contents
// empty: a read that fails part way (a directory, an I/O error) still shows.
int ReadThrough(int fd, const std::string& path) {
  constexpr size_t kChunk = 65536;
  auto through = std::make_unique_for_overwrite<char[]>(kChunk);
  for (;;) {
    const ssize_t n = ::read(fd, through.get(), kChunk);
    if (n > 0) continue;
    if (n == 0) return kStageOk;
    if (errno == EINTR) continue;
    return CannotRead(path, errno);
  }
}

int ReadWhole(const std::string& path, bool keepRegular, const StageInputBound& bound, std::string* contents,
              bool* kept) {
  // Opened without waiting for a FIFO's writer, then read as usual: a FIFO
  // that nobody writes reads as empty rather than blocking the open.
  const int fd = path == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                             : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return CannotRead(path, errno);
  if (path != "-" && ::fcntl(fd, F_SETFL, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return CannotRead(path, error);
  }
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int rc = kStageOk;
  if (regular && static_cast<size_t>(st.st_size) > bound.bytes) {
    rc = ReportStageInputTooLong(path, bound);
  } else if (regular && !keepRegular) {
    rc = ReadThrough(fd, path);
    contents->clear();
    *kept = false;
  } else {
    int error = 0;
    switch (ReadToEndBounded(fd, bound.bytes, contents, &error)) {
      case BoundedReadStatus::kRead: *kept = true; break;
      case BoundedReadStatus::kTooLong: rc = ReportStageInputTooLong(path, bound); break;
      // A directory fails here (EISDIR), as does an I/O error part way.
      case BoundedReadStatus::kFailed: rc = CannotRead(path, error); break;
    }
  }
  ::close(fd);
  return rc;
}

}  // namespace

int ReportStageInputTooLong(const std::string& path, const StageInputBound& bound) {
  return CannotRead(path, "longer than " + std::to_string(bound.bytes) + " bytes, the bound of " + bound.what);
}

int ReadStageFile(const std::string& path, std::string* contents, const StageInputBound& bound) {
  bool kept = false;
  return ReadWhole(path, true, bound, contents, &kept);
}

int ReadStageFileUnlessRegular(const std::string& path, std::string* contents, bool* kept,
                               const StageInputBound& bound) {
  return ReadWhole(path, false, bound, contents, kept);
}

// While it lives, every file read fails part way: the first read of a file
// gives a few bytes, any later read of it fails with an I/O error.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/file_read.h"

class ScopedFailingRead {
 public:
  ScopedFailingRead() { SetFileReadCall(&Read); }
  ~ScopedFailingRead() { SetFileReadCall(nullptr); }
  ScopedFailingRead(const ScopedFailingRead&) = delete;
  ScopedFailingRead& operator=(const ScopedFailingRead&) = delete;

 private:
  static constexpr std::size_t kFirstBytes = 12;

  static ssize_t Read(int fd, void* buffer, std::size_t size) {
    if (::lseek(fd, 0, SEEK_CUR) > 0) {
      errno = EIO;
      return -1;
    }
    return ::read(fd, buffer, std::min(size, kFirstBytes));
  }
};

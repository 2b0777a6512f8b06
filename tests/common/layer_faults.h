// Failures a test makes a layer throw, each through the seam that layer
// offers: a file read (the read call), the compiler reading its input (the
// compile host), a frame the link sends (the send probe) and a save's write
// (the write call). Each throws an exception no layer foresees, so that only a
// command's boundary stops it; each is undone with its object.
#pragma once

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <functional>
#include <ios>
#include <span>
#include <stdexcept>
#include <string>

#include "compcore/input/compile_job.h"
#include "compcore/input/seam_compile_host.h"
#include "image/build_flags.h"
#include "link/connection.h"
#include "platform/file_read.h"
#include "platform/safe_file_write.h"

// Installs a fault now and again after every reset of the session's modules
// until it is dropped: a command's own resets (a BIOS compile resets every
// module) do not take it away.
void KeepFault(const void* fault, std::function<void()> install);
void DropFault(const void* fault);

// Reads of a file whose name ends in the suffix throw a stream's failure.
class ScopedReadFault {
 public:
  explicit ScopedReadFault(std::string suffix) {
    Suffix() = std::move(suffix);
    KeepFault(this, [] { SetFileReadCall(&Read); });
  }
  ~ScopedReadFault() {
    DropFault(this);
    SetFileReadCall(nullptr);
  }
  ScopedReadFault(const ScopedReadFault&) = delete;
  ScopedReadFault& operator=(const ScopedReadFault&) = delete;

 private:
  static std::string& Suffix() {
    static std::string suffix;
    return suffix;
  }
  static ssize_t Read(int fd, void* buffer, std::size_t size) {
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    const std::string name(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::string& suffix = Suffix();
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      throw std::ios_base::failure("the medium of " + suffix + " went away");
    return ::read(fd, buffer, size);
  }
};

// A watch expression is being compiled (from the reading of its function's
// text on).
inline bool InWatchCompile() { return gWatchCompileActive != 0 || IsWatchCompile(); }

// The compiler throws as it reads its input (the host it tells of each
// file it starts and of its progress) while when() holds: a full build, a
// watch compile (InWatchCompile); when() may count.
class ScopedCompilerFault : private CompileHost {
 public:
  explicit ScopedCompilerFault(std::function<bool()> when) : when_(std::move(when)) {
    KeepFault(this, [this] { SetCompileHost(this); });
  }
  ~ScopedCompilerFault() override {
    DropFault(this);
    SetCompileHost(nullptr);
  }
  ScopedCompilerFault(const ScopedCompilerFault&) = delete;
  ScopedCompilerFault& operator=(const ScopedCompilerFault&) = delete;

 private:
  void Reading() const {
    if (when_()) throw std::logic_error("the code generator lost its operand");
  }
  bool ShowsStatusLines() const override {
    Reading();
    return false;
  }
  void BeginDebugPointFile(const char*, u16, u16) override { Reading(); }

  std::function<bool()> when_;
};

// The next frame sent while when() holds throws.
class ScopedLinkFault {
 public:
  explicit ScopedLinkFault(std::function<bool()> when) {
    When() = std::move(when);
    KeepFault(this, [] { SetFrameSendProbe(&Sent); });
  }
  ~ScopedLinkFault() {
    DropFault(this);
    SetFrameSendProbe(nullptr);
    When() = nullptr;
  }
  ScopedLinkFault(const ScopedLinkFault&) = delete;
  ScopedLinkFault& operator=(const ScopedLinkFault&) = delete;

 private:
  static std::function<bool()>& When() {
    static std::function<bool()> when;
    return when;
  }
  static void Sent(std::span<const u8>) {
    if (When() && When()()) throw std::runtime_error("the line's driver failed");
  }
};

// Every write of a save throws a stream's failure.
class ScopedSaveFault {
 public:
  ScopedSaveFault() {
    KeepFault(this, [] { SetFileWriteCall(&Write); });
  }
  ~ScopedSaveFault() {
    DropFault(this);
    SetFileWriteCall(nullptr);
  }
  ScopedSaveFault(const ScopedSaveFault&) = delete;
  ScopedSaveFault& operator=(const ScopedSaveFault&) = delete;

 private:
  static ssize_t Write(int, const void*, std::size_t) { throw std::ios_base::failure("the disk went away"); }
};

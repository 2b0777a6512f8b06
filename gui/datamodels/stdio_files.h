// The files of the stdio window: the log that receives the program's output,
// and the input file that stands in for the keyboard.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/types.h"

// The output log. Each piece of output is appended in one open, write and
// close; the first write after a program start truncates the file unless the
// log is appended to. A file that cannot be opened or fully written turns the
// log off (until it is enabled again).
class StdioLog {
 public:
  void Configure(std::string path, bool enabled, bool append);
  // A program starts: the next write truncates, unless appending.
  void ProgramStarted();
  // The bytes as received, or nothing when the log is off.
  void Write(const std::string& bytes);
  bool enabled() const { return enabled_; }

 private:
  std::string path_;
  bool enabled_ = false;
  bool append_ = false;
  bool truncateNext_ = true;
};

enum class StdinFileRead : u8 {
  kByte,      // a byte for the program
  kNoByte,    // the file ended (or could not be opened): this request gets nothing
  kNotInUse,  // the keys answer
};

// The input file: read a byte per request from its start at each program
// start; a line end (LF or CR LF) is handed over as one CR. When it has
// ended, one request gets nothing and the keys answer the later ones. The
// file is read whole at the first request of a program, as other inputs are:
// only a regular file (a FIFO is never waited on, a device never read), of
// at most kMaxBytes. One that cannot be read turns the file input off and is
// told once through TakeFailure.
class StdinFile {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

  void Configure(std::string path, bool enabled);
  void ProgramStarted();
  StdinFileRead Next(u8* byte);
  bool enabled() const { return enabled_; }
  // The name of the file that could not be read, once; else empty.
  std::string TakeFailure() { return std::exchange(failure_, std::string()); }

 private:
  std::string path_;
  bool enabled_ = false;
  bool loaded_ = false;
  bool ended_ = false;
  std::string bytes_;
  std::size_t at_ = 0;
  std::string failure_;
};

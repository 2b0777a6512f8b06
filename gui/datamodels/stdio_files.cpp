/*
 * Writes program output to a log file and supplies program input from another file. Both are set
 * up by Configure and rewound by ProgramStarted, and both switch themselves off when their file
 * fails.
 */
#include "gui/datamodels/stdio_files.h"

#include <cstdio>

#include "platform/file_read.h"

void StdioLog::Configure(std::string path, bool enabled, bool append) {
  path_ = std::move(path);
  enabled_ = enabled;
  append_ = append;
}

void StdioLog::ProgramStarted() {
  if (!append_) truncateNext_ = true;
}

void StdioLog::Write(const std::string& bytes) {
  if (!enabled_) return;
  // append_ is tested again because truncateNext_ starts out true even for an appending log.
  std::FILE* f = std::fopen(path_.c_str(), truncateNext_ && !append_ ? "wb" : "ab");
  if (f == nullptr) {
    enabled_ = false;
    return;
  }
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
  const bool closed = std::fclose(f) == 0;
  truncateNext_ = false;
  if (written != bytes.size() || !closed) enabled_ = false;
}

void StdinFile::Configure(std::string path, bool enabled) {
  path_ = std::move(path);
  enabled_ = enabled;
  ProgramStarted();
}

void StdinFile::ProgramStarted() {
  loaded_ = false;
  ended_ = false;
  bytes_.clear();
  at_ = 0;
}

StdinFileRead StdinFile::Next(u8* byte) {
  if (!enabled_ || ended_) return StdinFileRead::kNotInUse;
  if (!loaded_) {
    loaded_ = true;
    if (ReadRegularFileBounded(path_, kMaxBytes, &bytes_) != FileReadStatus::kRead) {
      // ProgramStarted does not undo this; only Configure turns the input on again.
      enabled_ = false;
      failure_ = path_;
      return StdinFileRead::kNoByte;
    }
  }
  if (at_ == bytes_.size()) {
    // This request gets nothing; later ones get kNotInUse until the next start.
    ended_ = true;
    bytes_.clear();
    return StdinFileRead::kNoByte;
  }
  const char c = bytes_[at_++];
  // "a\r\nb" is handed over as 'a', CR, 'b'.
  if (c == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
  *byte = c == '\n' ? '\r' : static_cast<u8>(c);
  return StdinFileRead::kByte;
}

#include "gui/datamodels/stdio_files.h"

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
  file_.reset();
  ended_ = false;
}

StdinFileRead StdinFile::Next(u8* byte) {
  if (!enabled_ || ended_) return StdinFileRead::kNotInUse;
  if (file_ == nullptr) {
    file_.reset(std::fopen(path_.c_str(), "rb"));
    if (file_ == nullptr) {
      enabled_ = false;
      return StdinFileRead::kNoByte;
    }
  }
  int c = std::fgetc(file_.get());
  if (c == '\r') {
    const int next = std::fgetc(file_.get());
    if (next != '\n' && next != EOF) std::ungetc(next, file_.get());
  }
  if (c == EOF) {
    ended_ = true;
    file_.reset();
    return StdinFileRead::kNoByte;
  }
  *byte = c == '\n' ? '\r' : static_cast<u8>(c);
  return StdinFileRead::kByte;
}

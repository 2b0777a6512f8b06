/*
 * Turns link frames into readable hex dumps and appends them to a trace file. Sent and Received
 * take the current time, build the whole text with the Format functions and pass it to Write in
 * one piece. Write, Open, Close and IsOpen share file_ under one mutex, so dumps from two threads
 * do not mix and the file cannot close halfway through a write. While no file is open, the text is
 * still built, then dropped.
 */
#include "link/link_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace {

constexpr int kBytesPerLine = 16;

void AppendBytes(std::string& out, std::span<const u8> bytes) {
  char hex[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%02x ", bytes[i]);
    out += hex;
    // The break follows each 16th byte and the last one: 17 bytes give lines of 16 and 1, while 32
    // give two lines and no blank third.
    if ((i + 1) % kBytesPerLine == 0 || i + 1 == bytes.size()) out += "\r\n";
  }
  if (bytes.empty()) out += "\r\n";
}

std::string Stamp(const TraceTime& t) {
  char text[32];
  // The width is a minimum: 7 ms prints as 07, 123 ms as 123.
  std::snprintf(text, sizeof text, "(%02d:%02d:%02d:%02d)", t.hour, t.minute, t.second, t.millisecond);
  return text;
}

}  // namespace

TraceTime TraceTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  // gmtime_r fills the caller's own struct, so threads tracing at once do not share a result.
  gmtime_r(&seconds, &utc);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms)};
}

std::string FormatSentTrace(std::span<const u8> frame, const TraceTime& time) {
  char head[64];
  std::snprintf(head, sizeof head, "\r\nSending %d bytes: ", static_cast<int>(frame.size()));
  std::string out = head + Stamp(time) + "\r\n";
  AppendBytes(out, frame);
  return out;
}

std::string FormatReceivedTrace(const DecodedFrame& frame, const TraceTime& time) {
  std::string out = "\r\nPacket received " + Stamp(time);
  char label[32];
  std::array<u8, 1 + kPacketHeaderSize> header{};
  header[0] = kFrameFlag;
  for (std::size_t i = 0; i < kPacketHeaderSize; ++i) header[1 + i] = frame.header[i];
  std::snprintf(label, sizeof label, "\r\n[H:%03d]: ", static_cast<int>(header.size()));
  out += label;
  AppendBytes(out, header);
  std::snprintf(label, sizeof label, "[B:%03d]: ", static_cast<int>(frame.data.size()));
  out += label;
  AppendBytes(out, frame.data);
  // A good frame's check word is the one computed over it.
  const u16 check = LinkChecksum(frame.data, LinkChecksum(frame.header, kFrameCheckSeed));
  // Low byte first: a check word of 0x1234 is shown as 34 12.
  const std::array<u8, kFrameCheckSize> checkBytes{static_cast<u8>(check & 0xFF), static_cast<u8>(check >> 8)};
  std::snprintf(label, sizeof label, "[F:%03d]: ", static_cast<int>(checkBytes.size()));
  out += label;
  AppendBytes(out, checkBytes);
  return out;
}

bool LinkTrace::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) return true;
  // What the board's memory holds is the user's own: a new trace is readable
  // by its owner only.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  file_ = fdopen(fd, "wb");
  // After fdopen succeeds the FILE owns the descriptor, and fclose releases it; only a failure
  // leaves it to be closed here.
  if (file_ == nullptr) close(fd);
  return file_ != nullptr;
}

void LinkTrace::Close() {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) std::fclose(file_);
  // Null means closed, which makes a second Close, such as the destructor's, harmless.
  file_ = nullptr;
}

bool LinkTrace::IsOpen() {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

void LinkTrace::Write(const std::string& text) {
  std::lock_guard lock(mutex_);
  if (file_ == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

void LinkTrace::Sent(std::span<const u8> frame) { Write(FormatSentTrace(frame, TraceTimeNow())); }

void LinkTrace::Received(const DecodedFrame& frame) { Write(FormatReceivedTrace(frame, TraceTimeNow())); }

// The packet trace file: every frame sent and received, with the time of day
// (UTC), written while logging is on. The trace shows challenges and their
// answers; it is off unless the user turns it on.
#pragma once

#include <cstdio>
#include <mutex>
#include <span>
#include <string>

#include "link/frame.h"

struct TraceTime {
  int hour, minute, second, millisecond;
};
TraceTime TraceTimeNow();

// The text of a frame sent and of a frame received.
std::string FormatSentTrace(std::span<const u8> frame, const TraceTime& time);
std::string FormatReceivedTrace(const DecodedFrame& frame, const TraceTime& time);

class LinkTrace {
 public:
  ~LinkTrace() { Close(); }
  // Creates the file anew unless it is open already. False when it cannot be.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen();
  // Both may run on any thread.
  void Sent(std::span<const u8> frame);
  void Received(const DecodedFrame& frame);

 private:
  void Write(const std::string& text);

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

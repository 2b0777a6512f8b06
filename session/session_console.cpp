/*
 * Splits the program's output into lines for the line callback and serves its key requests from
 * the desktop's source first, then from the typed queue.
 */
#include "session/session_console.h"

void SessionConsole::StdioPutText(std::span<const u8> text) {
  if (onText) onText(text);
  for (u8 c : text) {
    if (c == '\n') {
      FlushLine();
    } else if (c != '\r') {
      text_.push_back(static_cast<char>(c));
    }
  }
}

bool SessionConsole::StdioGetChar(u8* key) {
  if (keySource && keySource(key)) return true;
  if (keys_.empty()) return false;
  *key = keys_.front();
  keys_.pop_front();
  return true;
}

void SessionConsole::Type(const std::string& keys) {
  for (char c : keys) keys_.push_back(static_cast<u8>(c));
}

void SessionConsole::FlushLine() {
  // Copied before the callback, which may ask LineContinues while the line is handed on.
  handing_continued_ = continues_;
  continues_ = false;
  line_(text_);
  text_.clear();
  ended_ = true;
  handing_continued_ = false;
}

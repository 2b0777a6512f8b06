/*
 * Passes a program's output to the log and the stdio pane, and its input from the input file or
 * the pane's key queue. ProgramStarted resets both directions. Output that finds no pane waits in
 * held_ until PaneOpened or the next PutText with a pane writes it.
 */
#include "gui/datamodels/stdio_channel.h"

void StdioChannel::ProgramStarted() {
  input_.ProgramStarted();
  log_.ProgramStarted();
  firstOutput_ = true;
  held_.clear();
}

void StdioChannel::PutText(const std::string& bytes) {
  log_.Write(bytes);
  // Only the first output after a start may open the window, so one closed later stays closed.
  TerminalPane* pane = findPane_(autoOpen_ && firstOutput_);
  if (pane != nullptr && firstOutput_) pane->Clear();
  firstOutput_ = false;
  if (pane == nullptr) {
    // Kept for the window that opens later; the newest text when too much.
    held_ += bytes;
    if (held_.size() > kHeldBytes) held_.erase(0, held_.size() - kHeldBytes);
    return;
  }
  // Held text is older, so it must come before the new bytes.
  WriteHeld(*pane);
  pane->Write(bytes);
}

void StdioChannel::PaneOpened() {
  if (TerminalPane* pane = findPane_(false)) WriteHeld(*pane);
}

void StdioChannel::WriteHeld(TerminalPane& pane) {
  if (held_.empty()) return;
  const std::string text = std::move(held_);
  held_.clear();
  pane.Write(text);
}

bool StdioChannel::GetChar(u8* byte) {
  switch (input_.Next(byte)) {
    case StdinFileRead::kByte: return true;
    case StdinFileRead::kNoByte:
      if (std::string failed = input_.TakeFailure(); !failed.empty() && onInputUnreadable) onInputUnreadable(failed);
      return false;
    case StdinFileRead::kNotInUse: break;
  }
  TerminalPane* pane = findPane_(false);
  if (pane == nullptr || !pane->keys().Pop(byte)) return false;
  // The echo appears when the program takes the key, not when it is typed.
  if (halfDuplex_) pane->EmulateChar(*byte);
  return true;
}

bool StdioChannel::KeyTyped(u8 key, const std::function<void(u8 count)>& sendCount) {
  if (serving_ || handingOn_) return false;
  TerminalPane* pane = findPane_(false);
  if (pane == nullptr) return false;
  pane->TypeChar(key);
  // Sending may pump events, and with them another key.
  struct HandingOn {
    explicit HandingOn(bool& flag) : flag(flag) { flag = true; }
    // Clearing the flag in a destructor keeps later keys accepted even if sendCount throws.
    ~HandingOn() { flag = false; }
    bool& flag;
  } handingOn(handingOn_);
  sendCount(static_cast<u8>(pane->keys().Count()));
  return true;
}

#include "gui/datamodels/stdio_channel.h"

void StdioChannel::ProgramStarted() {
  input_.ProgramStarted();
  log_.ProgramStarted();
  firstOutput_ = true;
}

void StdioChannel::PutText(const std::string& bytes) {
  log_.Write(bytes);
  TerminalPane* pane = findPane_(autoOpen_ && firstOutput_);
  if (pane != nullptr && firstOutput_) pane->Clear();
  firstOutput_ = false;
  if (pane != nullptr) pane->Write(bytes);
}

bool StdioChannel::GetChar(u8* byte) {
  switch (input_.Next(byte)) {
    case StdinFileRead::kByte: return true;
    case StdinFileRead::kNoByte: return false;
    case StdinFileRead::kNotInUse: break;
  }
  TerminalPane* pane = findPane_(false);
  if (pane == nullptr || !pane->keys().Pop(byte)) return false;
  if (halfDuplex_) pane->EmulateChar(*byte);
  return true;
}

bool StdioChannel::KeyTyped(u8 key) {
  if (serving_) return false;
  TerminalPane* pane = findPane_(false);
  if (pane == nullptr) return false;
  pane->TypeChar(key);
  return true;
}

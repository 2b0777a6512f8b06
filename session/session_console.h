// The program's console in a debug session: its output handed on line by line
// (a partial line when the program stops), typed text queued for its input.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "debug/debug_shell.h"

class SessionConsole : public DebugShell {
 public:
  explicit SessionConsole(std::function<void(const std::string&)> line) : line_(std::move(line)) {}
  void ShowDebugState(DebugState) override {}
  void RefreshDebugState() override {}
  void ShowInterruptPriority(u8) override {}
  // A start from reset: keys typed for the last run are dropped.
  void ResetStdio() override {
    keys_.clear();
    if (onReset) onReset();
  }
  void StdioPutText(std::span<const u8> text) override;
  bool StdioGetChar(u8* key) override;
  void RefreshWatches(ADDR24) override {}

  void FlushPartialLine() {
    if (text_.empty()) return;
    ended_ = false;
    FlushLine();
    continues_ = true;
  }
  // While a line is handed on: whether the program ended it (a partial one
  // goes on when the program stops), and whether it goes on with a partial
  // line handed on before.
  bool LineEnded() const { return ended_; }
  bool LineContinues() const { return handing_continued_; }
  void Type(const std::string& keys);
  size_t KeysWaiting() const { return keys_.size(); }

  // The desktop's stdio window: told of each start and of the program's
  // bytes as they come, and asked for a key before the keys typed here.
  std::function<void()> onReset;
  std::function<void(std::span<const u8>)> onText;
  std::function<bool(u8*)> keySource;

 private:
  void FlushLine();
  std::function<void(const std::string&)> line_;
  std::string text_;
  std::deque<u8> keys_;
  bool ended_ = true;
  bool continues_ = false;          // the next line goes on with a partial one
  bool handing_continued_ = false;  // the line being handed on does
};

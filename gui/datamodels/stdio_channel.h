// The program's standard streams in the desktop program: its output goes to
// the log and to the stdio pane (opened by the first output after a program
// start when the window opens itself, and cleared then); its input comes from
// the input file while that lasts, else from the keys typed into the pane.
#pragma once

#include <functional>
#include <string>

#include "gui/datamodels/stdio_files.h"
#include "gui/datamodels/terminal_pane.h"

class StdioChannel {
 public:
  // The stdio pane; with open set the window is created and shown when it
  // does not exist. Null: there is no pane.
  using PaneFinder = std::function<TerminalPane*(bool open)>;

  explicit StdioChannel(PaneFinder findPane) : findPane_(std::move(findPane)) {}

  StdioLog& log() { return log_; }
  StdinFile& input() { return input_; }
  void set_auto_open(bool on) { autoOpen_ = on; }
  void set_half_duplex(bool on) { halfDuplex_ = on; }

  // A program starts: the input file from its beginning, the log truncated at
  // its next write (unless appending), the pane cleared at the first output.
  void ProgramStarted();
  // Output of the program. Without a pane it is held (its newest kHeldBytes)
  // until one opens.
  void PutText(const std::string& bytes);
  // The pane was made: the output held for it is written there.
  void PaneOpened();
  static constexpr std::size_t kHeldBytes = 0x10000;
  // A byte the program asks for; false: none this time.
  bool GetChar(u8* byte);
  // The input file could not be read (its name given): called once, by the
  // request that found it, which the call must not hold up with a box.
  std::function<void(const std::string& path)> onInputUnreadable;

  // A key typed into the pane: queued if there is room, then the queue's
  // count handed to the board through sendCount. Ignored (false) while the
  // board's request for a byte is served, while an earlier key is still being
  // handed on, and when there is no pane.
  bool KeyTyped(u8 key, const std::function<void(u8 count)>& sendCount);
  // While the board's request for a byte is served (which may pump events).
  class ServingRequest {
   public:
    explicit ServingRequest(StdioChannel& channel) : channel_(channel) { channel_.serving_ = true; }
    ~ServingRequest() { channel_.serving_ = false; }
    ServingRequest(const ServingRequest&) = delete;
    ServingRequest& operator=(const ServingRequest&) = delete;

   private:
    StdioChannel& channel_;
  };

 private:
  void WriteHeld(TerminalPane& pane);

  PaneFinder findPane_;
  std::string held_;
  StdioLog log_;
  StdinFile input_;
  bool autoOpen_ = true;
  bool halfDuplex_ = false;
  bool firstOutput_ = true;
  bool serving_ = false;
  bool handingOn_ = false;
};

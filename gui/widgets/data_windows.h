// The windows a running program is watched through, each a text pane over
// its model: the watch window (the watches' values under the stop's position
// at every stop, kept in a ring of 100 lines), the stdio window (the
// program's terminal; typed keys go to its key queue) and the memory dump
// window (eight lines of the board's memory, scrolled through its address
// spaces).
#pragma once

#include <functional>
#include <memory>

#include "gui/datamodels/debug_data_port.h"
#include "gui/datamodels/dump_pane.h"
#include "gui/datamodels/terminal_pane.h"
#include "gui/datamodels/watch_window_model.h"
#include "gui/widgets/text_pane_widget.h"

namespace detail {
// Built before the pane widget that shows them.
struct WatchModels {
  explicit WatchModels(DebugDataPort& port);
  CircularPaneModel watchRing{100, 80, 100};
  WatchWindowModel watchModel;
};
struct TerminalModel {
  explicit TerminalModel(const TerminalOptions& options) : terminalModel(options) {}
  TerminalPane terminalModel;
};
struct DumpModel {
  explicit DumpModel(TargetMemory& memory) : dumpModel(memory) {}
  DumpPane dumpModel;
};
}  // namespace detail

class WatchWindow : private detail::WatchModels, public TextPaneWidget {
 public:
  static constexpr int kLineWidth = 80;

  // The window opens at a stop: the board forgets its watches, and the
  // debugged file's watches are compiled there up to the board's limit; the
  // board sends their results at every stop from then on.
  explicit WatchWindow(DebugDataPort& port, QWidget* parent = nullptr);

  WatchWindowModel& watches() { return watchModel; }
  CircularPaneModel& ring() { return watchRing; }
  // The program stopped or the watches ran: the stop's position and a line a
  // watch appended.
  void showResults();
  // The window opens, or the program was loaded again: the board forgets
  // its watches, and they are compiled again at the stop.
  void compileAll();

 private:
  DebugDataPort& port_;
};

class StdioWindow : private detail::TerminalModel, public TextPaneWidget {
 public:
  // keyTyped: a character typed into the window (queued and counted to the
  // board by the program's stdio channel).
  StdioWindow(const TerminalOptions& options, std::function<void(u8)> keyTyped, QWidget* parent = nullptr);

  TerminalPane& terminal() { return terminalModel; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(u8)> keyTyped_;
};

class DumpWindow : private detail::DumpModel, public TextPaneWidget {
 public:
  explicit DumpWindow(TargetMemory& memory, QWidget* parent = nullptr);

  DumpPane& dump() { return dumpModel; }
};

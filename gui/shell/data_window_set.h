// The watch, stdio and memory dump windows in the main window's area: made by
// their commands (the stdio window also by the program's first output after
// a start), refreshed at each stop, and closed when the debug session they
// show ends. The session attaches through its port; the program's standard
// streams go through the stdio channel kept here.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/datamodels/board_request.h"
#include "gui/datamodels/debug_data_port.h"
#include "gui/datamodels/stdio_channel.h"
#include "gui/shell/frame_placement.h"

class DumpWindow;
class PaneFrame;
class QMdiArea;
class QWidget;
class StdioWindow;
class TextPaneWidget;
class WatchWindow;

// Why a window's line could not be done: no session, or it ended.
inline constexpr const char* kNoSession = "no debug session runs";

class DataWindowSet {
 public:
  explicit DataWindowSet(QMdiArea* area);
  ~DataWindowSet();
  DataWindowSet(const DataWindowSet&) = delete;
  DataWindowSet& operator=(const DataWindowSet&) = delete;

  // A debug session begins (its port, not owned); null: it ended, and the
  // windows close.
  void attach(DebugDataPort* port);
  DebugDataPort* port() const { return port_; }

  // The commands: the watch and stdio windows shown (made when missing) and
  // made active; the watch dialog; Update Watches compiles the watches again
  // and shows them; Run Watches asks the board; Dump at... runs the dump
  // dialog.
  WatchWindow* showWatchWindow();
  StdioWindow* showStdioWindow();
  void editWatch(QWidget* parent, const std::string& initial);
  void updateWatches();
  void runWatches();
  void dumpAt(QWidget* parent);

  // What the dialogs do, without them (desktop scripts): each returns why it
  // could not, empty when done. A watch added or evaluated runs the watches.
  std::string addWatch(const std::string& text);
  std::string deleteNewestWatch();
  std::string evaluate(const std::string& text);
  // Shows the dump window at the address (logical, XPC:ADDRESS, or physical
  // above FFFF) and gives the dump lines of count bytes (0: the window's).
  std::string dump(const std::string& address, long count, std::vector<std::string>* lines);

  // The session's events: the program was loaded and started (again), a
  // stop, the board's watch results after a run of the watches.
  void programStarted();
  void stopped();
  void watchesRan();
  StdioChannel& stdio() { return stdio_; }

  WatchWindow* watchWindow() const;
  StdioWindow* stdioWindow() const;
  DumpWindow* dumpWindow() const;
  // The text of a window ("watch", "stdio", "dump") a line a row; false when
  // it is not open.
  bool windowText(const std::string& kind, std::vector<std::string>* lines) const;

 private:
  PaneFrame* addFrame(TextPaneWidget* pane, QPointer<PaneFrame>& slot, ChildWindowKind kind,
                      std::function<void()> onGone = [] {});
  // The user closed the watch window: the board need not send its results
  // any more (told after the close, outside the window's destruction).
  void watchWindowClosed();
  // The stdio channel takes the settings in force at a program start.
  void configureStdio();
  void raise(PaneFrame* frame);
  // The windows' requests to the board (port_'s Request); false when the
  // link failed (the session ends) or no session runs.
  bool request(const std::function<void()>& body);
  // The same, for the dialogs.
  BoardRequest boardRequest();
  DumpWindow* showDumpWindow();

  QMdiArea* area_;
  DebugDataPort* port_ = nullptr;
  QPointer<PaneFrame> watchFrame_;
  QPointer<PaneFrame> stdioFrame_;
  QPointer<PaneFrame> dumpFrame_;
  StdioChannel stdio_;
  bool logOn_ = false;
  bool inputFileOn_ = false;
  // Whether this set still exists, for what runs after a window's close.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

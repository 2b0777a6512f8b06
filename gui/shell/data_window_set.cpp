/*
 * Keeps the watch, stdio and dump windows in step with one debug session. The commands wrap their
 * work for the board in request, which runs nothing without a port and whose false result tells
 * them that the link failed. Such a failure can close the windows in the middle of a call, so
 * addWatch, evaluate and dump look them up again afterwards, through QPointer slots that clear
 * themselves. The watch and dump windows need an attached port before they can be made; the stdio
 * window does not. Callbacks that may outlive the set share the alive_ flag and test it first.
 */
#include "gui/shell/data_window_set.h"

#include <QMdiArea>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <sstream>

#include "compcore/project/project_live_options.h"
#include "debug/watch_limit_text.h"
#include "gui/datamodels/terminal_options.h"
#include "gui/settings/app_settings.h"
#include "gui/dialogs/data_dialogs.h"
#include "gui/shell/child_frames.h"
#include "gui/shellmodels/progress_box.h"
#include "gui/widgets/data_windows.h"
#include "platform/ui_facade.h"
#include "support/error_box.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"
#include "support/unforeseen_failure.h"

namespace {

// The cast is unchecked: W must be the pane type that the show method put into this slot.
template <typename W>
W* PaneOf(const QPointer<PaneFrame>& frame) {
  return frame != nullptr ? static_cast<W*>(frame->widget()) : nullptr;
}

// Copies each row into a string of its own before releasing it, so the result does not depend on
// the pane's text afterwards.
std::vector<std::string> RingLines(PaneModel& pane, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    const char* text = pane.GetLineText(i);
    std::string line = text != nullptr ? text : "";
    pane.ReleaseLineText(i);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased; "ab  " gives 1 + 1 = 2 and keeps "ab".
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

DataWindowSet::DataWindowSet(QMdiArea* area)
    : area_(area), stdio_([this](bool open) -> TerminalPane* {
        // The channel fetches its pane here at each use instead of keeping a pointer, so a closed
        // window shows up as null. With open set, a missing window is made.
        StdioWindow* window = open ? showStdioWindow() : stdioWindow();
        return window != nullptr ? &window->terminal() : nullptr;
      }) {
  // Told once the board's request is answered: a box would hold it up.
  stdio_.onInputUnreadable = [this, alive = alive_](const std::string& path) {
    // The flag is captured by value, so it can still be read after the set is gone; with area_ as
    // context, Qt drops the call if the area is destroyed first.
    QTimer::singleShot(0, area_, [alive, path] {
      if (*alive) ShowNumberedErrorBox(kMsgStdinFileUnreadable, path);
    });
  };
}

DataWindowSet::~DataWindowSet() {
  *alive_ = false;
  // Cleared before the frames are deleted, so that a request made during their destruction finds
  // no port and does nothing.
  port_ = nullptr;
  for (QPointer<PaneFrame>* frame : {&watchFrame_, &stdioFrame_, &dumpFrame_}) delete frame->data();
}

void DataWindowSet::attach(DebugDataPort* port) {
  // Attaching the same port again must not close and rebuild its windows.
  if (port == port_) return;
  // The windows show one session's board: they go with it (once the events
  // under way are handled).
  for (QPointer<PaneFrame>* frame : {&watchFrame_, &stdioFrame_, &dumpFrame_}) {
    if (*frame == nullptr) continue;
    // Marked open still: the next session opens it again.
    (*frame)->releaseSlotKeptOpen();
    // removeSubWindow takes the frame out of the area without deleting it, hence the separate
    // deleteLater. Clearing the slot at once lets a new window be made before the old one is
    // destroyed.
    area_->removeSubWindow(frame->data());
    frame->data()->hide();
    frame->data()->deleteLater();
    *frame = nullptr;
  }
  port_ = port;
  if (port_ == nullptr) return;
  // The watch and dump windows open when the last session ended (or when the
  // program last closed) come back; the stdio window comes with the
  // program's output.
  if (PlacementSlotOf(ChildWindowKind::kWatch).open != 0) showWatchWindow();
  if (PlacementSlotOf(ChildWindowKind::kDump).open != 0) showDumpWindow();
}

WatchWindow* DataWindowSet::watchWindow() const { return PaneOf<WatchWindow>(watchFrame_); }
StdioWindow* DataWindowSet::stdioWindow() const { return PaneOf<StdioWindow>(stdioFrame_); }
DumpWindow* DataWindowSet::dumpWindow() const { return PaneOf<DumpWindow>(dumpFrame_); }

// Fills the slot that the show methods test for null; when the frame is destroyed the QPointer
// empties itself, and the next show makes a new window.
PaneFrame* DataWindowSet::addFrame(TextPaneWidget* pane, QPointer<PaneFrame>& slot, ChildWindowKind kind,
                                   std::function<void()> onGone) {
  auto* frame = new PaneFrame(pane, std::move(onGone), nullptr);
  frame->setWindowTitle(pane->windowTitle());
  SetUpFrame(area_, frame, kind);
  slot = frame;
  return frame;
}

void DataWindowSet::raise(PaneFrame* frame) {
  if (frame == nullptr) return;
  if (frame->isMinimized()) frame->showNormal();
  area_->setActiveSubWindow(frame);
  frame->widget()->setFocus();
}

// False without a port, in which case body has not run and whatever it was to set keeps its
// initial value.
bool DataWindowSet::request(const std::function<void()>& body) { return port_ != nullptr && port_->Request(body); }

BoardRequest DataWindowSet::boardRequest() {
  return [this](const std::function<void()>& work) { return request(work); };
}

WatchWindow* DataWindowSet::showWatchWindow() {
  if (watchFrame_ == nullptr) {
    // The window registers the watches on the board as it opens.
    WatchWindow* made = nullptr;
    // The link can fail after the window was constructed; it has no frame to own it yet, so it is
    // deleted here. If construction never finished, made is null and the delete does nothing.
    if (!request([&] { made = new WatchWindow(*port_); })) {
      delete made;
      return nullptr;
    }
    // The flag is tested twice because the set may go either before the pane does or between the
    // pane's end and the timer's turn.
    addFrame(made, watchFrame_, ChildWindowKind::kWatch, [this, alive = alive_] {
      if (*alive) QTimer::singleShot(0, area_, [this, alive] {
          if (*alive) watchWindowClosed();
        });
    });
  }
  raise(watchFrame_);
  return watchWindow();
}

StdioWindow* DataWindowSet::showStdioWindow() {
  if (stdioFrame_ == nullptr) {
    // A typed key goes to the channel first, which calls back with the count to send to the board.
    // Without a session request drops that count, so the window can exist on its own.
    auto* window = new StdioWindow(TerminalOptionsFromSettings(), [this](u8 key) {
      stdio_.KeyTyped(key, [this](u8 count) {
        request([&] { port_->SendKeyCount(count); });
      });
    });
    addFrame(window, stdioFrame_, ChildWindowKind::kStdio);
    // Told only after addFrame has filled the slot, since the channel's pane lookup goes through
    // stdioWindow().
    stdio_.PaneOpened();
  }
  raise(stdioFrame_);
  return stdioWindow();
}

DumpWindow* DataWindowSet::showDumpWindow() {
  if (dumpFrame_ == nullptr) {
    // A new dump window is built on the port's memory, so it cannot be made without a session.
    if (port_ == nullptr) return nullptr;
    addFrame(new DumpWindow(port_->Memory()), dumpFrame_, ChildWindowKind::kDump);
  }
  raise(dumpFrame_);
  return dumpWindow();
}

void DataWindowSet::watchWindowClosed() {
  // Closed with its session, or opened again meanwhile: nothing to tell.
  if (port_ == nullptr || watchFrame_ != nullptr) return;
  // This runs from a timer, and an exception must not escape into Qt's event loop, so a link
  // failure is reported here.
  try {
    if (port_->WatchesEnabled()) port_->SendWatchResultsAtStops(false);
  } catch (...) {
    ReportCurrentException();
  }
}

void DataWindowSet::editWatch(QWidget* parent, const std::string& initial) {
  // A link failure while the dialog is open ends the session once it closes.
  request([&] {
    WatchWindow* window = showWatchWindow();
    if (window == nullptr) return;
    // An expression evaluated once shows with the results it asked for.
    if (WatchDialog::Run(parent, window->watches(), port_->WatchLimit(), port_->Pc(), initial, [this] { runWatches(); },
                         boardRequest()))
      watchesRan();
  });
}

// Does not open a missing window; compiling and showing share one request, so a failure while
// compiling skips the results.
void DataWindowSet::updateWatches() {
  WatchWindow* window = watchWindow();
  if (window == nullptr) return;
  request([&] {
    window->compileAll();
    window->showResults();
  });
}

void DataWindowSet::runWatches() {
  WatchWindow* window = watchWindow();
  if (window == nullptr || port_ == nullptr) return;
  if (!port_->WatchesEnabled()) {
    UserUi().MessageBox(LoadResString(kMsgNoWatchSupport), "error", kBoxOk | kBoxIconError);
    return;
  }
  // Results are shown only after the request succeeded; on failure the session's end may already
  // have closed the window.
  if (!request([&] { window->watches().RunWatches(); })) return;
  watchesRan();
  raise(watchFrame_);
}

void DataWindowSet::dumpAt(QWidget* parent) {
  if (port_ == nullptr) return;
  DumpDialogModel model(port_->FlashSize());
  DumpDialogServices services{port_->Memory(), TheProgressBox(),
                              [this](u32 address) {
                                if (DumpWindow* window = showDumpWindow()) window->dump().ShowAt(address);
                              },
                              boardRequest()};
  request([&] { DumpDialog::Run(parent, model, services); });
  // Tested again because a link failure during the dialog may have closed the window.
  if (dumpFrame_ != nullptr) raise(dumpFrame_);
}

namespace {

// Turns an outcome into the text a script line reports, empty for success.
std::string WatchError(const WatchListResult& result, const std::string& text, int limit) {
  switch (result.outcome) {
    case WatchListOutcome::kAdded: return {};
    case WatchListOutcome::kDuplicate: return text + " is watched already.";
    case WatchListOutcome::kLimit: return WatchLimitText(limit);
    case WatchListOutcome::kNoRoom: return "the watch code area is full";
    // A failure without a compiler message is reported as a lost session.
    case WatchListOutcome::kNotCompiled: return result.error.empty() ? kNoSession : result.error;
  }
  return {};
}

}  // namespace

std::string DataWindowSet::addWatch(const std::string& text) {
  std::string why;
  const bool answered = request([&] {
    WatchWindow* window = showWatchWindow();
    if (window == nullptr) return;
    // Refused before anything is compiled: with a limit of 10 and 10 watches, 10 >= 10 holds and
    // Add is not called.
    if (window->watches().Count() >= port_->WatchLimit()) {
      why = WatchLimitText(port_->WatchLimit());
      return;
    }
    why = WatchError(window->watches().Add(text, port_->Pc()), text, port_->WatchLimit());
    // Still inside the outer request, so runWatches makes a nested one.
    if (why.empty()) runWatches();
  });
  // An empty why is not enough: the body also leaves it empty when no window could be made, so the
  // window must exist at the end as well.
  return answered && watchWindow() != nullptr ? why : kNoSession;
}

std::string DataWindowSet::deleteNewestWatch() {
  WatchWindow* window = watchWindow();
  if (window == nullptr) return "there is no watch";
  bool deleted = false;
  if (!request([&] { deleted = window->watches().DeleteNewest(); })) return kNoSession;
  return deleted ? std::string() : "there is no watch";
}

std::string DataWindowSet::evaluate(const std::string& text) {
  std::string why;
  const bool answered = request([&] {
    WatchWindow* window = showWatchWindow();
    if (window == nullptr) return;
    const WatchListResult result = window->watches().EvaluateOnce(text, port_->Pc());
    // A watch already: its value comes with the others.
    why = result.outcome == WatchListOutcome::kDuplicate ? std::string() : WatchError(result, text, port_->WatchLimit());
    // Only the display is refreshed here; unlike addWatch, this does not run the whole list.
    if (why.empty()) watchesRan();
  });
  return answered && watchWindow() != nullptr ? why : kNoSession;
}

std::string DataWindowSet::dump(const std::string& address, long count, std::vector<std::string>* lines) {
  if (port_ == nullptr) return kNoSession;
  const bool physical = DumpAddressIsPhysical(address);
  // Parsing works on a copy, so a bad address leaves gDumpState as it was; the copy is stored only
  // once the address is accepted.
  DumpState state = gDumpState;
  state.physical = physical;
  u32 physicalAddress = 0;
  // The parser returns 0 for success, otherwise the number of the message to load.
  if (const int error = ParseDumpAddress(address, physical, state, &physicalAddress); error != 0)
    return LoadResString(error);
  gDumpState = state;
  std::string text;
  const bool answered = request([&] {
    if (count > 0) text = FormatDumpLines(port_->Memory(), physicalAddress, count);
    showDumpWindow()->dump().ShowAt(physicalAddress);
  });
  if (!answered || dumpWindow() == nullptr) return kNoSession;
  // Without a count the answer is what the window now shows, read after ShowAt has moved it.
  if (count <= 0) return windowText("dump", lines) ? std::string() : "no dump window";
  std::istringstream in(text);
  lines->clear();
  for (std::string line; std::getline(in, line);) lines->push_back(line);
  return {};
}

// Must run before the channel's ProgramStarted. logOn_ and inputFileOn_ remember what the last run
// was given: if logOn_ is true but the log is no longer enabled, it failed, so gLogStdio becomes 0
// and the new run starts without a log. Comparing has to come before the two flags are taken anew.
void DataWindowSet::configureStdio() {
  // A log or an input file that failed in the last run turned its option off.
  if (logOn_ && !stdio_.log().enabled()) gLogStdio = 0;
  if (inputFileOn_ && !stdio_.input().enabled()) gStdioSettings.inputFromFile = 0;
  logOn_ = gLogStdio != 0;
  inputFileOn_ = gStdioSettings.inputFromFile != 0;
  stdio_.log().Configure(gStdioLogName, logOn_, gAppendStdioLog != 0);
  stdio_.input().Configure(gStdioSettings.inputPath, inputFileOn_);
  stdio_.set_auto_open(gAutoOpenStdio != 0);
  stdio_.set_half_duplex(gStdioSettings.halfDuplex != 0);
}

void DataWindowSet::programStarted() {
  configureStdio();
  stdio_.ProgramStarted();
  // The board holds no watch after a load: compiled again at the stop.
  if (WatchWindow* window = watchWindow()) window->watches().Invalidate();
}

void DataWindowSet::stopped() {
  // One request covers both windows, so a link failure in the watches also leaves the dump
  // unrefreshed.
  request([this] {
    if (WatchWindow* window = watchWindow()) {
      // Watches refused at the stops before (a function's locals) compile at
      // a stop in their function.
      if (!window->watches().active()) {
        // An inactive list, as after programStarted's Invalidate, is compiled whole; otherwise
        // only the waiting watches are tried, at the current PC.
        window->compileAll();
      } else {
        window->watches().CompileWaiting(port_->Pc());
      }
      window->showResults();
    }
    if (DumpWindow* window = dumpWindow()) window->dump().Refresh();
  });
}

void DataWindowSet::watchesRan() {
  if (WatchWindow* window = watchWindow()) window->showResults();
}

// An open window with nothing in it gives true and may give no lines; for a closed window or an
// unknown kind lines stays untouched.
bool DataWindowSet::windowText(const std::string& kind, std::vector<std::string>* lines) const {
  if (kind == "watch" && watchWindow() != nullptr) {
    CircularPaneModel& ring = watchWindow()->ring();
    *lines = RingLines(ring, ring.used());
    // The ring's blank lines above the first results.
    lines->erase(lines->begin(), std::find_if(lines->begin(), lines->end(), [](const std::string& l) { return !l.empty(); }));
    return true;
  }
  if (kind == "stdio" && stdioWindow() != nullptr) {
    // Rows count from 0, so a cursor on row 4 gives the five rows 0 to 4.
    TerminalPane& terminal = stdioWindow()->terminal();
    // Up to the cursor's line.
    *lines = RingLines(terminal, terminal.cursor_line() + 1);
    return true;
  }
  if (kind == "dump" && dumpWindow() != nullptr) {
    *lines = RingLines(dumpWindow()->dump(), DumpPane::kLines);
    return true;
  }
  return false;
}

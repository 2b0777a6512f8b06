/*
 * Joins watch, terminal and memory models to text panes. The windows inherit their model holder
 * ahead of TextPaneWidget, because the pane's constructor takes a reference to the model and bases
 * are built in order of declaration. Each constructor hands followLook a function instead of a
 * finished style, so the current settings are read whenever it is called. Results then reach the
 * ring through showResults, and typed keys go to the terminal or to keyTyped_.
 */
#include "gui/widgets/data_windows.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "debug/window_text.h"
#include "gui/debugviews/ring_debug_pane.h"
#include "gui/settings/app_settings.h"

namespace detail {
WatchModels::WatchModels(DebugDataPort& port)
    : watchModel(port.WatchLists(), port.WatchCompiler(), port.WatchBoard(), port.Memory(), port.WatchAreaStart(),
              port.WatchAreaEnd()) {}
}  // namespace detail

// ---------------------------------------------------------------- watches

WatchWindow::WatchWindow(DebugDataPort& port, QWidget* parent)
    : detail::WatchModels(port), TextPaneWidget(watchRing, parent), port_(port) {
  setWindowTitle(QStringLiteral("Watches"));
  followLook([] { return PaneStyleFrom(gDisplaySettings.watch); });
  compileAll();
}

// With watches disabled this leaves before anything is compiled or requested. Otherwise the
// watches are compiled for the current Pc() first, and results at stops are switched on after
// that.
void WatchWindow::compileAll() {
  if (!port_.WatchesEnabled()) return;
  watches().CompileAll(port_.Pc(), port_.WatchLimit());
  port_.SendWatchResultsAtStops(true);
}

void WatchWindow::showResults() {
  RingDebugPane pane(ring());
  const ADDR24 pc = port_.Pc();
  WritePositionHeader(pc, pane, port_.Sources());
  // The cut matches the width given to watchRing: a line of 95 characters loses its last 15, a
  // shorter one is kept whole.
  for (const std::string& line : watches().ResultLines(pc)) pane.AppendLine(line.substr(0, kLineWidth).c_str());
}

// ---------------------------------------------------------------- stdio

StdioWindow::StdioWindow(const TerminalOptions& options, std::function<void(u8)> keyTyped, QWidget* parent)
    : detail::TerminalModel(options), TextPaneWidget(terminalModel, parent),
      keyTyped_(std::move(keyTyped)) {
  setWindowTitle(QStringLiteral("Stdio"));
  // The terminal paints its own colours, those it started with, over the
  // window's; the font follows the settings.
  followLook([foreground = options.foreground, background = options.background] {
    PaneStyle style = PaneStyleFrom(gDisplaySettings.stdio);
    // Both colours were copied into the function, since options is a reference and may be gone
    // when the look is computed again.
    style.foreground = foreground;
    style.background = background;
    return style;
  });
}

void StdioWindow::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // A return in here leaves the lambda, not the handler, so event->accept() still runs. Home and
  // End without Ctrl do nothing, but are consumed all the same.
  Guarded([&] {
    switch (event->key()) {
      case Qt::Key_Home:
        if (ctrl) terminal().ScrollKey(TerminalScroll::kTop);
        return;
      case Qt::Key_End:
        if (ctrl) terminal().ScrollKey(TerminalScroll::kCursor);
        return;
      case Qt::Key_PageUp: terminal().ScrollKey(TerminalScroll::kPageUp); return;
      case Qt::Key_PageDown: terminal().ScrollKey(TerminalScroll::kPageDown); return;
      // Arrows are queued in the options' coding; the board is not told.
      case Qt::Key_Up: terminal().TypeArrow(TerminalArrow::kUp); return;
      case Qt::Key_Down: terminal().TypeArrow(TerminalArrow::kDown); return;
      case Qt::Key_Right: terminal().TypeArrow(TerminalArrow::kRight); return;
      case Qt::Key_Left: terminal().TypeArrow(TerminalArrow::kLeft); return;
      default: break;
    }
    // A character, as the keyboard gives it (control characters included).
    const QByteArray bytes = event->text().toLatin1();
    // A key without text sends nothing. The cast keeps codes above 127 positive where char is
    // signed: 0xE9 arrives as 233, not -23.
    for (char c : bytes)
      if (keyTyped_) keyTyped_(static_cast<u8>(c));
  });
  event->accept();
}

// ---------------------------------------------------------------- dump

DumpWindow::DumpWindow(TargetMemory& memory, QWidget* parent)
    : detail::DumpModel(memory), TextPaneWidget(dumpModel, parent) {
  setWindowTitle(QStringLiteral("Memory Dump"));
  followLook([] { return PaneStyleFrom(gDisplaySettings.dump); });
  dump().onReadError = [](xErr& error) { error.Report(); };
  // The bar shows the dump's position, not a line of the ring: set after the
  // pane's own handling of each action.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int) { verticalScrollBar()->setSliderPosition(dump().position()); });
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this,
          [this] { verticalScrollBar()->setSliderPosition(dump().position()); });
  dump().UpdateScrollRange();
}

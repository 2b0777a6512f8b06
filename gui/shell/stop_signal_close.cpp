/*
 * Lets go of the editors first, then leaves the rest to the event loop: a repeating timer rejects
 * the visible modal dialog, while a single shot closes the main window and calls done.
 */
#include "gui/shell/stop_signal_close.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "gui/shell/child_frames.h"
#include "gui/shell/desktop.h"
#include "gui/shell/main_window.h"

namespace {

// Every 20 ms a dialog open then is cancelled.
constexpr int kCancelEveryMs = 20;

}  // namespace

void CloseForStopSignal(Desktop& desktop, QObject* owner, std::FILE* report, std::function<void()> done) {
  for (EditorFrame* frame : desktop.editorFrames()) {
    if (frame->modified()) std::fprintf(report, "vek: %s: changes not saved\n", frame->fileName().c_str());
    frame->closeWithoutAsking();
  }
  std::fflush(report);
  auto* cancel = new QTimer(owner);
  QObject::connect(cancel, &QTimer::timeout, owner, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->isVisible()) dialog->reject();
  });
  // Runs before the close begins, so a dialog that keeps its own event loop going inside close()
  // still gets a tick.
  cancel->start(kCancelEveryMs);
  QTimer::singleShot(0, owner, [&desktop, done = std::move(done)] {
    if (desktop.mainWindow() != nullptr) desktop.mainWindow()->close();
    done();
  });
}

#include "gui/shell/script_runner.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <filesystem>

#include "gui/editor/editor_pane.h"
#include "gui/messages/message_pane.h"
#include "gui/shell/child_frames.h"
#include "gui/dialogs/progress_box_window.h"
#include "gui/shell/data_window_script.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/desktop.h"
#include "gui/shell/dialog_answer.h"
#include "gui/shell/pane_commands.h"
#include "gui/shell/script_keys.h"
#include "gui/shell/stop_signal_close.h"
#include "gui/widgets/pane_preview.h"
#include "gui/widgets/pane_printer.h"
#include "compcore/funcdesc/description_index.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/message_window.h"
#include "support/scoped_value.h"
#include "support/xerr.h"

namespace {

// The widget's focused child, else the widget.
QWidget* FocusIn(QWidget* window) {
  QWidget* focus = window->focusWidget();
  return focus != nullptr ? focus : window;
}

// The widget keys go to: an open drop-down list (Escape closes it), else the
// open dialog's focus, else the focused widget, else the current child
// window's pane.
QWidget* KeyTarget(Desktop& desktop) {
  if (QWidget* popup = QApplication::activePopupWidget()) return FocusIn(popup);
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // A dialog just opened takes its focus once it is active.
    if (!modal->isActiveWindow()) static_cast<void>(ActivateAndWait(modal, 1000));
    return FocusIn(modal);
  }
  // Shortcuts reach only the active window.
  if (!desktop.mainWindow()->isActiveWindow()) {
    desktop.mainWindow()->activateWindow();
    static_cast<void>(ActivateAndWait(desktop.mainWindow(), 1000));
  }
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  QMdiSubWindow* current = desktop.mainWindow()->childArea()->currentSubWindow();
  if (current != nullptr && current->widget() != nullptr) {
    current->widget()->setFocus();
    return current->widget();
  }
  return desktop.mainWindow();
}

// The widget's picture, with an open drop-down list (a window of its own)
// painted over it where it lies on the screen.
QPixmap PictureOf(QWidget& shown) {
  QWidget* popup = QApplication::activePopupWidget();
  if (popup == nullptr || !popup->isVisible()) return shown.grab();
  const QRect shownArea(shown.mapToGlobal(QPoint(0, 0)), shown.size());
  const QRect popupArea(popup->mapToGlobal(QPoint(0, 0)), popup->size());
  const QRect whole = shownArea.united(popupArea);
  QPixmap picture(whole.size());
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.drawPixmap(shownArea.topLeft() - whole.topLeft(), shown.grab());
  painter.drawPixmap(popupArea.topLeft() - whole.topLeft(), popup->grab());
  return picture;
}

void PrintLines(std::FILE* out, PaneModel& pane, int count) {
  for (int i = 0; i < count; ++i) {
    const char* text = pane.GetLineText(i);
    std::fprintf(out, "%s\n", text != nullptr ? text : "");
    pane.ReleaseLineText(i);
  }
}

}  // namespace

ScriptRunner::ScriptRunner(Desktop& desktop, std::string name, std::vector<std::string> lines, std::FILE* out)
    : desktop_(desktop), name_(std::move(name)), lines_(std::move(lines)), out_(out) {}

void ScriptRunner::start() { schedule(); }

void ScriptRunner::schedule(int delayMs) {
  // One step waits at a time: a command's nested loop and its end both ask.
  if (stepPending_) return;
  stepPending_ = true;
  QTimer::singleShot(delayMs, this, [this] {
    stepPending_ = false;
    step();
  });
}

QDialog* ScriptRunner::openDialog() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

void ScriptRunner::finish(int status, const std::string& why) {
  if (status_) return;
  status_ = status;
  if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
  std::fflush(out_);
  // Leaves every dialog and nested loop: the program ends with the status.
  QCoreApplication::exit(status);
  if (QDialog* dialog = openDialog()) dialog->reject();
}

void ScriptRunner::interrupt(int signal, const char* name) {
  if (status_ || interrupted_) return;
  interrupted_ = true;
  std::fflush(out_);
  if (stopWaitMs_ && next_ > 0) {
    std::fprintf(stderr, "%s:%zu: %s: interrupted by %s while waiting for the program to stop\n", name_.c_str(), next_,
                 lines_[next_ - 1].c_str(), name);
  }
  stopWaitMs_.reset();
  std::fprintf(stderr, "vek: %s: stopped by %s before line %zu; the program closes without asking\n", name_.c_str(),
               name, next_ + 1);
  CloseForStopSignal(desktop_, this, stderr, [this, signal] { finish(128 + signal); });
}

void ScriptRunner::step() {
  if (status_ || interrupted_) return;
  QDialog* dialog = openDialog();
  // A command's progress box is no dialog to answer: the command goes on. Nor
  // is the dialog whose answer is still at work (its OK reading the board).
  if (dialog != nullptr && desktop_.progressBox() != nullptr && dialog == desktop_.progressBox()->box()) dialog = nullptr;
  if (dialog != nullptr && dialog == answering_) dialog = nullptr;
  if (dialog != nullptr && dialog == pressing_) dialog = nullptr;
  // An answer kept for the next dialog: that dialog is open now.
  if (pendingAnswer_ && dialog != nullptr) {
    ScriptLine line = *pendingAnswer_;
    pendingAnswer_.reset();
    std::string why = answer(*dialog, line);
    if (!why.empty()) return finish(1, name_ + ":" + std::to_string(pendingAnswerLine_ + 1) + ": " + why);
    return schedule();
  }
  if (quitting_ && dialog != nullptr)
    return finish(1, name_ + ": quit: a dialog has no answer\n" + DescribeDialog(*dialog));
  // A command (or the close, or the debugger's poll) still busy without a
  // dialog: wait for it.
  const bool busy = commandInFlight() || quitting_ || desktop_.app().state().commandRunning;
  if (busy && dialog == nullptr) {
    if (!isWaiting_) {
      isWaiting_ = true;
      waiting_.start();
    } else if (waiting_.elapsed() > kWaitMs) {
      return finish(1, name_ + ": a command did not end within " + std::to_string(kWaitMs / 1000) + " s");
    }
    return schedule(5);
  }
  isWaiting_ = false;
  // A wait for the debugged program's stop.
  if (stopWaitMs_) {
    const std::string over = stopWaitOver();
    if (over.empty()) return schedule(20);
    stopWaitMs_.reset();
    if (over != "ok") return finish(1, name_ + ":" + std::to_string(next_) + ": " + lines_[next_ - 1] + ": " + over);
  }
  if (next_ == lines_.size()) {
    if (pendingAnswer_) return finish(1, unusedAnswer());
    return finish(0);
  }
  const std::size_t index = next_++;
  const std::string where = name_ + ":" + std::to_string(index + 1) + ": " + lines_[index] + ": ";
  ScriptParse parse = ParseScriptLine(lines_[index]);
  if (!parse.error.empty()) return finish(1, where + parse.error);
  if (!parse.line) return schedule();
  std::string why;
  try {
    why = run(*parse.line);
  } catch (const xErr& error) {
    // Not left to the event loop's guard: its box would wait for an
    // answer no line gives.
    why = error.Text();
  }
  if (!why.empty()) return finish(1, where + why);
  if (!status_) schedule();
}

std::string ScriptRunner::run(const ScriptLine& line) {
  MainWindow& window = *desktop_.mainWindow();
  switch (line.verb) {
    case ScriptVerb::kCommand: return runCommand(line.command);
    case ScriptVerb::kKey: return runKeys(line.text);
    case ScriptVerb::kType: return runType(line.text);
    case ScriptVerb::kAnswer:
      if (QDialog* dialog = openDialog()) return answer(*dialog, line);
      pendingAnswer_ = line;
      pendingAnswerLine_ = next_ - 1;
      return {};
    case ScriptVerb::kOpen: {
      std::error_code error;
      std::string path = std::filesystem::absolute(line.text, error).string();
      // Opening may show boxes (a file cut short, a missing file): the next
      // lines answer them while the open waits.
      schedule();
      ++inFlight_;
      const bool opened = desktop_.openEditor(path) != nullptr;
      --inFlight_;
      return opened ? std::string() : "cannot open " + line.text;
    }
    case ScriptVerb::kWaitIdle:
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      return {};
    case ScriptVerb::kExpectTitle: {
      std::string title = window.windowTitle().toLocal8Bit().toStdString();
      return title == line.text ? std::string() : "the title is \"" + title + "\"";
    }
    case ScriptVerb::kExpectStatus: {
      std::string text = desktop_.app().status().Text(*StatusFieldByName(line.text));
      return text == line.argument ? std::string() : "the " + line.text + " field shows \"" + text + "\"";
    }
    case ScriptVerb::kPrintWindow: return printWindow(line);
    case ScriptVerb::kWatch:
    case ScriptVerb::kWatchDelete:
    case ScriptVerb::kEvaluate:
    case ScriptVerb::kStdin:
    case ScriptVerb::kDump: {
      // A box the line opens is answered by the next lines while it waits.
      schedule();
      const std::string why = [&] {
        ScopedValue inFlight(inFlight_, inFlight_ + 1);
        return RunDataWindowLine(desktop_.dataWindows(), line, out_);
      }();
      return why.empty() ? why : withLinkFailure(why);
    }
    case ScriptVerb::kScreenshot: return screenshot(line.text);
    case ScriptVerb::kClick: return click(line.text);
    case ScriptVerb::kLookup:
    case ScriptVerb::kInsertCall:
    case ScriptVerb::kBrowse:
    case ScriptVerb::kPrint:
    case ScriptVerb::kPreview:
    case ScriptVerb::kPrintToPdf: return runPaneLine(line);
    case ScriptVerb::kWaitStop:
      stopWaitMs_ = line.number * 1000;
      stopWaiting_.start();
      return {};
    case ScriptVerb::kExpectStop: return expectStop(line);
    case ScriptVerb::kBreak: {
      std::error_code error;
      schedule();
      ++inFlight_;
      std::string why = desktop_.debug().setBreakpointAt(std::filesystem::absolute(line.text, error).string(), line.number);
      --inFlight_;
      return why.empty() ? why : withLinkFailure(why);
    }
    case ScriptVerb::kQuit:
      // The close may ask questions (a modified editor): answers given
      // before quit take them.
      quitting_ = true;
      QTimer::singleShot(0, this, [this] {
        const bool closed = desktop_.mainWindow()->close();
        quitting_ = false;
        if (!closed) return finish(1, name_ + ": quit: the main window did not close");
        // An answer that neither a line before nor the close took.
        if (pendingAnswer_) return finish(1, unusedAnswer());
        finish(0);
      });
      return {};
  }
  return "unknown action";
}

std::string ScriptRunner::unusedAnswer() const {
  return name_ + ":" + std::to_string(pendingAnswerLine_ + 1) + ": no dialog opened for the answer";
}

std::string ScriptRunner::runCommand(int id) {
  QAction* action = desktop_.mainWindow()->action(id);
  desktop_.mainWindow()->updateCommands();
  if (action == nullptr) return "no such command";
  if (!action->isEnabled()) return "the command is disabled";
  // The next line may find this command's dialog open.
  schedule();
  ++inFlight_;
  action->trigger();
  --inFlight_;
  return {};
}

void ScriptRunner::pressEach(int count, const std::function<void(QWidget*, int)>& press) {
  // A key may open a dialog (a shortcut, a menu's letter): the script goes on
  // while it is open; the dialog the keys are pressed in is no new one.
  QPointer<QWidget> outer = pressing_;
  pressing_ = openDialog();
  for (int i = 0; i < count; ++i) {
    schedule();
    ++inFlight_;
    press(KeyTarget(desktop_), i);
    --inFlight_;
  }
  pressing_ = outer;
}

std::string ScriptRunner::runKeys(const std::string& sequence) {
  QKeySequence keys(QString::fromLatin1(sequence.c_str()), QKeySequence::PortableText);
  if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown) return "not a key sequence";
  pressEach(keys.count(), [&keys](QWidget* target, int i) {
    SendKeyClick(target, keys[i].key(), keys[i].keyboardModifiers());
  });
  return {};
}

std::string ScriptRunner::runType(const std::string& text) {
  pressEach(static_cast<int>(text.size()), [&text](QWidget* target, int i) {
    const char c = text[static_cast<std::size_t>(i)];
    if (c == '\n') {
      SendKeyClick(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else if (c == '\t') {
      SendKeyClick(target, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    } else {
      SendCharacter(target, c);
    }
  });
  return {};
}

std::string ScriptRunner::answer(QDialog& dialog, const ScriptLine& line) {
  std::fputs(DescribeDialog(dialog).c_str(), out_);
  std::fflush(out_);
  // The answer's button may open a box of its own (a dialog's check of its
  // fields): the next line answers it while this one waits. The step comes
  // after what the button posts (a dialog it opens from the event loop).
  schedule(kAfterAnswerMs);
  ++inFlight_;
  QPointer<QDialog> outer = answering_;
  answering_ = &dialog;
  std::string why = AnswerDialog(dialog, line.fields, line.button);
  answering_ = outer;
  --inFlight_;
  return why;
}

std::string ScriptRunner::printWindow(const ScriptLine& line) {
  if (line.text == "editor") {
    EditorFrame* frame = line.argument.empty() ? desktop_.currentEditor()
                                               : desktop_.editorOf(std::filesystem::absolute(line.argument).string());
    if (frame == nullptr) return "no such window";
    EditorPaneModel& pane = frame->editor().editor();
    for (int i = 0; i < pane.edit().LineCount(); ++i) std::fprintf(out_, "%s\n", pane.edit().LineText(i).c_str());
    return {};
  }
  if (line.text == "messages") {
    MessageFrame* frame = desktop_.messageFrame();
    if (frame == nullptr) return "no such window";
    MessagePaneModel& pane = frame->messages().messages();
    PrintLines(out_, pane, pane.GetLineCount());
    return {};
  }
  const std::pair<const char*, DebugWindowKind> kinds[] = {{"registers", DebugWindowKind::kRegisters},
                                                           {"stack", DebugWindowKind::kStack},
                                                           {"assembly", DebugWindowKind::kAssembly}};
  for (const auto& [name, kind] : kinds) {
    if (line.text != name) continue;
    DebugWindowText* text = desktop_.debug().windowFrame(kind) != nullptr ? desktop_.debug().debugger().Window(kind) : nullptr;
    if (text == nullptr) return "no such window";
    for (const std::string& l : text->Lines()) std::fprintf(out_, "%s\n", l.c_str());
    return {};
  }
  std::string why;
  // The program's output is the stdio window's text.
  const std::string kind = line.text == "output" ? "stdio" : line.text;
  if (PrintDataWindow(desktop_.dataWindows(), kind, out_, &why)) return why;
  return "no such window";
}

std::string ScriptRunner::runPaneLine(const ScriptLine& line) {
  PaneCommands& panes = desktop_.paneCommands();
  auto printed = [this](int pages, const std::string& where) -> std::string {
    if (pages == kPrintFailed) return "cannot print" + where;
    if (pages < 0) return "no window to print";
    std::fprintf(out_, "printed %d page%s%s\n", pages, pages == 1 ? "" : "s", where.c_str());
    return {};
  };
  switch (line.verb) {
    case ScriptVerb::kLookup: {
      // The browser may open first (modal): the next lines see it.
      schedule();
      ++inFlight_;
      FuncLookupDialog* dialog = panes.functionHelp(line.text);
      --inFlight_;
      if (dialog == nullptr) return line.text.empty() ? "no lookup opened" : "no description of " + line.text;
      std::fprintf(out_, "lookup: %s\n%s", dialog->windowTitle().toLatin1().constData(),
                   dialog->lookupText().toLatin1().constData());
      return {};
    }
    case ScriptVerb::kInsertCall: {
      FuncLookupDialog* dialog = panes.lookupDialog();
      if (dialog == nullptr) return "no lookup open";
      const std::string call = dialog->insertCall();
      if (call.empty()) return "the lookup writes no call here";
      std::fprintf(out_, "inserted: %s\n", call.c_str());
      return {};
    }
    case ScriptVerb::kBrowse: {
      if (!PaneCommands::readyDescriptions() || ListDescriptions(line.text).empty()) return "no functions described in " + line.text;
      schedule();
      ++inFlight_;
      panes.browse(line.text, [this](FuncBrowserDialog& dialog) {
        for (const QString& entry : dialog.entries()) std::fprintf(out_, "%s\n", entry.toLatin1().constData());
        std::fflush(out_);
      });
      --inFlight_;
      return {};
    }
    case ScriptVerb::kPrint: {
      PrintRequest request;
      ParsePrintRequest(line.text, &request);
      return printed(panes.print(request), "");
    }
    case ScriptVerb::kPrintToPdf:
      panes.printToPdf(line.text);
      return printed(panes.print(PrintRequest()), " to " + line.text);
    case ScriptVerb::kPreview: {
      if (panes.currentPane() == nullptr) return "no window to preview";
      schedule();
      ++inFlight_;
      panes.preview([this](PanePreviewDialog& dialog) {
        std::fprintf(out_, "preview: %d page%s\n", dialog.pageCount(), dialog.pageCount() == 1 ? "" : "s");
        std::fflush(out_);
      });
      --inFlight_;
      return {};
    }
    default: return "unknown action";
  }
}

std::string ScriptRunner::withLinkFailure(const std::string& why) {
  const std::string& failure = desktop_.debug().debugger().linkFailure();
  if (desktop_.app().state().debug != DebugState::kIdle || failure.empty()) return why;
  return why + ": the link failed: " + failure;
}

std::string ScriptRunner::stopWaitOver() {
  const DebugState state = desktop_.app().state().debug;
  if (state == DebugState::kStopped) return "ok";
  if (state == DebugState::kIdle) return withLinkFailure("no program is being debugged");
  if (stopWaiting_.elapsed() > *stopWaitMs_)
    return "the program did not stop within " + std::to_string(*stopWaitMs_ / 1000) + " s";
  return {};
}

std::string ScriptRunner::expectStop(const ScriptLine& line) {
  const std::optional<ExecutionPoint>& stop = desktop_.debug().debugger().lastStop();
  if (!stop || desktop_.app().state().debug != DebugState::kStopped)
    return withLinkFailure("the program is not stopped");
  namespace fs = std::filesystem;
  const bool sameFile = stop->inSource && (fs::path(stop->file).filename() == fs::path(line.text).filename());
  if (sameFile && static_cast<int>(stop->line) == line.number) return {};
  if (!stop->inSource) return "the program stopped where no statement is";
  return "the program stopped at " + fs::path(stop->file).filename().string() + ":" + std::to_string(stop->line);
}

std::string ScriptRunner::click(const std::string& name) {
  QWidget* shown = openDialog();
  if (shown == nullptr) shown = desktop_.paneCommands().lookupDialog();
  if (shown == nullptr) return "no dialog is open";
  auto* button = shown->findChild<QAbstractButton*>(QString::fromLatin1(name.c_str()));
  if (button == nullptr || !button->isVisible()) return "no button " + name;
  if (!button->isEnabled()) return "the button " + name + " is disabled";
  // The button may open a dialog or a box: the next lines answer it.
  schedule();
  ++inFlight_;
  QPointer<QWidget> outer = pressing_;
  pressing_ = shown;
  button->click();
  pressing_ = outer;
  --inFlight_;
  return {};
}

std::string ScriptRunner::screenshot(const std::string& file) {
  QWidget* shown = openDialog();
  // The lookup is modeless: it is pictured while it is open and no modal dialog is.
  if (shown == nullptr) shown = desktop_.paneCommands().lookupDialog();
  if (shown == nullptr) shown = desktop_.mainWindow();
  std::error_code error;
  std::filesystem::path path(file);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (!PictureOf(*shown).save(QString::fromLocal8Bit(file.c_str()), "PNG")) return "cannot write " + file;
  return {};
}

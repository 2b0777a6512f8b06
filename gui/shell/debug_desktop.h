// The compile, run and debug commands of the desktop program over its debug
// session (gui/app/desktop_debugger.h): the link host answered from the Qt
// event loop, the poll timer, the progress box while a program loads, the
// register, stack and assembly windows with the register change and
// disassemble-at dialogs, the targetless compile and its board, the
// debugger's notices, and the debugger's marks in the editor. The desktop
// owns one; other windows reach the session through debugger() and hook its
// stops there.
#pragma once

#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/desktop_debugger.h"
#include "gui/panes/circular_pane.h"
#include "platform/ui_facade.h"

class Desktop;
class EditorFrame;
class MainWindow;
class PaneFrame;
class QtLinkHost;
class TextPaneWidget;

class DebugDesktop : public DebuggerView {
 public:
  explicit DebugDesktop(Desktop& desktop);
  ~DebugDesktop() override;
  DebugDesktop(const DebugDesktop&) = delete;
  DebugDesktop& operator=(const DebugDesktop&) = delete;

  void installCommands(MainWindow& window);
  // Stop Debugging: the session ends (the board's program reset, the link
  // closed, the debug windows closed to come back with the next session).
  void endSession();

  DesktopDebugger& debugger() { return *debugger_; }
  QtLinkHost& linkHost() { return *host_; }

  // The debug window of a kind while open, else null.
  PaneFrame* windowFrame(DebugWindowKind kind) const;
  // The debugger's notices since the last compile (a link failure, a
  // run-time error and where it stopped the program, the program's end), the
  // newest last; the status bar shows each as it comes, and those of a load
  // that failed come together in a box once it ends (the newest of a load
  // that went well stays in the status bar after the link's settings). The
  // program's own output goes to the stdio window.
  const std::vector<std::string>& notices() const { return notices_; }

  // A breakpoint on a line (1-based) of the file through its editor's
  // command: the caret goes there and the toggle runs unless the line has one
  // already. Empty when done, else why not.
  std::string setBreakpointAt(const std::string& file, int line);
  // The register change dialog for the register at the register window's
  // caret (Enter there, or a right click at a place).
  void changeRegisterAt(int line, int column);

  // DebuggerView
  void LoadStep(const std::string& step) override;
  void BuildBox(const std::string& caption, const std::string& text, unsigned flags) override;
  void ProgramBuilt(bool failed) override;
  void ProgramOutput(const std::string& line) override;
  void Stopped(const ExecutionPoint& point) override;
  void Notice(const std::string& caption, const std::string& text) override;
  void StateChanged(DebugState state) override;
  void RunTimeError(const ExecutionPoint& fault, const std::string& text) override;

 private:
  // Compiles the current editor's file into the board and starts it; true
  // when it stopped at its first statement.
  bool compileAndStart();
  // Compiles the current editor's file with its BIOS into image files beside
  // it (no board); targetless, as into the project's targetless board (its
  // .bin and .HEX files).
  void compileToFile(bool targetless);
  // The board brought up and loaded (the program, or with kBiosOnly the BIOS
  // alone), with the progress box, the message window after it and the link
  // in the status bar.
  StartOutcome loadIntoBoard(const std::string& source, LoadEnd end, const std::string& caption,
                             const std::string& text);
  // Reload BIOS: the BIOS alone loaded into the board the link settings name
  // (the next compile keeps it), then said so for a moment unless "NDM" is set.
  void reloadBios();
  // The targetless board dialog; the board chosen goes into the project.
  void selectTargetlessBoard();
  // The notices of the load that ended: together in one box when the board
  // could not be brought up or the program not started, else the newest in
  // the status bar after the link's settings.
  void showLoadNotices(bool failed);
  // The boxes of the build that ended, shown to the user (each also a notice).
  void showBuildBoxes();
  // A notice that the user is also told in a box.
  void Announce(const std::string& caption, const std::string& text);
  // Kept among the notices and shown in the status bar.
  void keepNotice(const std::string& caption, const std::string& text);
  void forgetMessages();
  // The message window after a compile, however it ended: the new list, or
  // closed when there is none.
  void refreshMessages();
  void runProgram(bool polling);
  void step(StepMode mode, StepDirection direction);
  void toggleWindow(DebugWindowKind kind);
  void openWindow(DebugWindowKind kind);
  void closeDebugWindows();
  void disassembleAt();
  void disassembleAtCaret();
  void showCodeAt(ADDR24 address);
  // At the current editor's caret; kind: the breakpoint's restart opcode.
  void toggleBreakpoint(u8 kind);
  void removeAllBreakpoints();
  // The editor of the file the session runs, or null.
  EditorFrame* debugEditor() const;
  // The editor of the stop's file: opened when none shows it (a library's),
  // brought to the top when the stop lies in another file than the last.
  void showStopFile(const ExecutionPoint& point);
  // Marks the execution point and the breakpoints in the editors.
  void showMarks();
  void repaintWindows();
  PaneFrame* addFrame(QWidget* pane, DebugWindowKind kind, std::function<void()> onGone);

  Desktop& desktop_;
  std::unique_ptr<QtLinkHost> host_;
  std::unique_ptr<DesktopDebugger> debugger_;
  QTimer pollTimer_;
  bool polling_ = true;
  std::string debugFile_;
  // The file of the session's last stop in a source (empty before the first).
  std::string stopFile_;
  // Why the last breakpoint command did not set its breakpoint (the box's
  // text), for a script's break; empty when it did or no box was shown.
  std::string breakpointRefusal_;
  std::map<DebugWindowKind, QPointer<PaneFrame>> frames_;
  std::vector<std::string> notices_;
  // While a load runs: its notices (caption, text).
  bool loading_ = false;
  std::vector<std::pair<std::string, std::string>> loadNotices_;
  // The boxes of a build, until its progress box has closed.
  std::vector<RecordingUi::Box> buildBoxes_;
  bool closing_ = false;
  // The interrupt priority the status bar shows.
  int shownPriority_ = 0;
};

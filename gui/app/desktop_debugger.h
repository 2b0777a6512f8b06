// The desktop program's debug session, free of any window system: where the
// link goes (a serial device, TCP, or a simulated board of the chosen
// processor served in this process), the compile, download and start of the
// program in the editor, the debug state with the run, step and stop
// commands, breakpoints, the poll timer's tick, and the text of the register,
// stack and assembly windows. What the user sees goes to a view; the shell
// owns one of these and gives others (the watch, stdio and dump windows)
// access to it and to its stops.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gui/app/app_state.h"
#include "gui/app/debug_window_text.h"
#include "gui/app/poll_timer.h"
#include "gui/shellmodels/link_settings_record.h"
#include "isa/cpu_kind.h"
#include "link/link_host.h"
#include "session/debug_session.h"

class BoardLoadSetup;
class InProcessBoard;
class TargetComm;
class TargetLink;
class xTCErr;

// What the debugger shows.
class DebuggerView {
 public:
  virtual ~DebuggerView() = default;
  // A step of the load as it begins (the progress box's line).
  virtual void LoadStep(const std::string& step) = 0;
  // A box the build showed (a library the directory file names but that is
  // missing), for the user once the load has ended.
  virtual void BuildBox(const std::string& caption, const std::string& text, unsigned flags) = 0;
  // The build ended; its diagnostics are in the compiler's list.
  virtual void ProgramBuilt(bool failed) = 0;
  virtual void ProgramOutput(const std::string& line) = 0;
  // A stop at a new execution point (the windows are written already).
  virtual void Stopped(const ExecutionPoint& point) = 0;
  // A notice of the debugger (a run-time error, a link failure).
  virtual void Notice(const std::string& caption, const std::string& text) = 0;
  // The debug state changed (windows opened or closed, commands enabled).
  virtual void StateChanged(DebugState state) = 0;
  // A run-time error stopped the program at fault; text is the debugger's
  // report of it (its message, file and line). It starts again from reset,
  // and that stop follows.
  virtual void RunTimeError(const ExecutionPoint& fault, const std::string& text) = 0;
};

enum class StartOutcome {
  kStarted,        // loaded and stopped at its first statement
  kLoaded,         // loaded and not started (asked for), the session ended
  kStandalone,     // loaded and started on its own by a reset, the session ended
  kCompileFailed,  // diagnostics in the compiler's list, nothing started
  kLinkFailed,     // the board did not answer as it should (its message given)
  kNotStarted,     // built and loaded, but it stopped at once (its message given)
  kNoBoard,        // the simulated board or the load's set-up could not start
  kBiosLoaded,     // the BIOS alone was loaded (LoadEnd::kBiosOnly), the session ended
  kFileMissing,    // a file the project names cannot be read (its message given), nothing built
};

// What a compile does with the program once it is downloaded.
enum class LoadEnd {
  kDebug,       // started under the debugger, stopped at its first statement
  kLoadOnly,    // left as loaded (Include RST 28 off)
  kStandalone,  // started on its own by a reset, the link closed (TCP download only)
  kBiosOnly,    // the BIOS loaded into the board, no program (Reload BIOS)
};

class DesktopDebugger : public DebugSessionSink {
 public:
  DesktopDebugger(LinkHost& host, AppState& state, DebuggerView& view);
  ~DesktopDebugger() override;
  DesktopDebugger(const DesktopDebugger&) = delete;
  DesktopDebugger& operator=(const DesktopDebugger&) = delete;

  // Compiles the source, loads it into the board the record names (cpu:
  // the program's processor, and the simulated board's) and starts it to
  // its first statement; loaded only, the session ends and the run mode says
  // the program is loaded, not started; standalone, the board is reset into
  // the program and the session ends. A session open before ends first.
  // Errors of the compile that are not diagnostics (a cancel) pass through.
  StartOutcome CompileAndStart(const std::string& source, CpuKind cpu, const LinkSettingsRecord& record,
                               LoadEnd end = LoadEnd::kDebug);
  // Ends the session: the link closed, the windows' texts dropped, idle.
  void EndSession();

  bool Active() const { return session_ != nullptr; }
  DebugSession* session() { return session_.get(); }
  TargetComm* comm() { return comm_.get(); }
  const std::optional<ExecutionPoint>& lastStop() const { return lastStop_; }
  // Where the last run-time error of the session stopped the program.
  const std::optional<ExecutionPoint>& lastFault() const { return lastFault_; }
  // The stops shown so far in this program's run.
  int stops() const { return stops_; }
  // Runs a request of the session; a link failure ends it (false), and so
  // does a failure nobody foresaw (which goes on to the command's boundary).
  // Within another request, the session ends when that one is done.
  bool Guarded(const std::function<void()>& request);
  // The link failure that ended the last session, as `error NUMBER: TEXT`
  // (empty while it runs, or when it ended otherwise).
  const std::string& linkFailure() const { return linkFailure_; }

  // The run and step commands; a link failure ends the session (its message
  // to the view) and returns false. Stop does nothing while a stop report is
  // being handled (the board stopped already: that stop shows).
  bool Run();
  bool Stop();
  bool Step(StepMode mode, StepDirection direction);
  bool Reset();
  // The breakpoint on the first statement of the line: set when none is
  // there (of the kind: its restart opcode), else cleared.
  BreakpointChange ToggleBreakpoint(const std::string& file, int line, u8 kind = kBreakpointRst18);
  bool HasBreakpoint(const std::string& file, int line);

  // The poll timer's tick while the program runs (none while a stop report
  // is being handled): a stop the board reported is shown; every interval of
  // ticks the board is asked whether it answers.
  // A program quiet for kQuietProbeTicks is stopped to see whether it has
  // reached its end: there it stays stopped (with a notice), elsewhere it
  // runs on without a stop shown.
  void PollTick();
  static constexpr int kQuietProbeTicks = 7;
  // The program stopped at its end.
  bool ended() const { return ended_; }
  PollCounter& poll() { return poll_; }

  // The register, stack and assembly windows' texts: opening one sets its
  // send flag on the board and writes it for the stop now; closing clears it.
  DebugWindowText& OpenWindow(DebugWindowKind kind);
  void CloseWindow(DebugWindowKind kind);
  DebugWindowText* Window(DebugWindowKind kind);
  // The assembly window from an address (it opens when closed).
  void DisassembleAt(ADDR24 address);
  // The code address of the statement on a line of a file; none when no
  // statement starts there.
  std::optional<ADDR24> StatementAddress(const std::string& file, int line) const;
  // Writes the registers back to the board and the windows again.
  void WriteRegisters(const RegisterRecord& regs);

  // Where the link takes a network board's pass phrase from (none: a board
  // that asks for one is refused).
  PassPhraseSource passPhrase;
  // Whether a file is open in an editor with unsaved edits (the BIOS
  // source then goes down again with every compile).
  std::function<bool(const std::string& path)> editedUnsaved;
  // The last compile kept the board's BIOS and loaded the program only.
  bool biosKept() const { return biosKept_; }

  // Hooks told of every stop shown, after the view and the register, stack
  // and assembly windows (the other debug windows hook here); and of the
  // session's end. The number given back takes the hook away.
  using StopHook = std::function<void(const ExecutionPoint&)>;
  int AddStopHook(StopHook hook);
  void RemoveStopHook(int id) { stopHooks_.erase(id); }
  using EndHook = std::function<void()>;
  int AddEndHook(EndHook hook);
  void RemoveEndHook(int id) { endHooks_.erase(id); }
  // Told of every stop shown, after the view and before the hooks.
  std::function<void(const ExecutionPoint&)> onStopped;
  // Told of every change of the debug state, after the view.
  std::function<void(DebugState)> onStateChanged;
  // The file the session runs.
  const std::string& source() const { return source_; }

  // DebugSessionSink
  void ProgramBuilt(bool failed) override;
  void ProgramOutputLine(const std::string& line) override;
  void Stopped(const ExecutionPoint& point) override;
  void Message(const std::string& caption, const std::string& text) override;
  // To the view.
  void BuildBox(const std::string& caption, const std::string& text, unsigned flags) override;
  void RunTimeErrorAt(const ExecutionPoint& fault) override;

 private:
  void SetState(DebugState state);
  // A link failure: its notice, kept as the session's end, and the board
  // left as it is.
  void LinkFailed(const xTCErr& error);
  void ShowWindows();
  void ProbeEnd();
  // The simulated board of the processor, kept from the last session when
  // it is of the same one; false (with its notice) when it cannot start.
  bool ServeSimulatedBoard(CpuKind cpu);
  // Whether the board's BIOS can be kept for this compile (the tag read
  // from the board when nothing else decides it).
  bool CanKeepBios(const LinkSettingsRecord& record, const std::string& linkKey);
  // What a full load left on the board, for the next compile's decision.
  struct BiosOnBoard {
    std::string link;  // where the link went
    u16 tag = 0;
    std::string source;
    i64 sourceTime = 0;
  };

  LinkHost& host_;
  AppState& state_;
  DebuggerView& view_;
  std::string source_;
  ProgramLoadSettings settings_;
  std::unique_ptr<BoardLoadSetup> setup_;
  std::unique_ptr<InProcessBoard> board_;
  CpuKind boardCpu_ = CpuKind::Quendle;
  std::optional<BiosOnBoard> biosOnBoard_;
  bool biosKept_ = false;
  // The session's end asks nothing of the board: its link failed or its
  // program runs on its own (a simulated board then goes with the session).
  bool leaveBoard_ = false;
  std::unique_ptr<TargetLink> link_;
  std::unique_ptr<TargetComm> comm_;
  std::unique_ptr<DebugSession> session_;
  std::map<DebugWindowKind, std::unique_ptr<DebugWindowText>> windows_;
  std::optional<ExecutionPoint> lastStop_;
  std::optional<ExecutionPoint> lastFault_;
  bool buildFailed_ = false;
  // The boxes of the build in setup_ shown so far.
  std::size_t boxesShown_ = 0;
  // The program's normal end (root logical address; 0: unknown).
  int quietTicks_ = 0;
  bool probing_ = false;
  bool ended_ = false;
  std::string lastMessage_;  // the last message box of the core
  std::string linkFailure_;
  bool requestUnderWay_ = false;
  bool linkFailurePending_ = false;
  std::optional<ExecutionPoint> probePoint_;
  PollCounter poll_;
  std::map<int, StopHook> stopHooks_;
  std::map<int, EndHook> endHooks_;
  int nextHook_ = 0;
  int stops_ = 0;
  bool wide_ = true;
};

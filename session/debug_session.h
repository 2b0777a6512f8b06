// A debug session on an open target link: the program built and loaded into
// the board, started to its first statement, run, stepped and stopped, with
// its breakpoints, watches and console; reset loads it again. The session
// prints nothing: what the user sees goes to a sink (the stage tool prints
// it, the desktop program shows it in its windows).
#pragma once

#include <memory>
#include <string>

#include "debug/breakpoints.h"
#include "debug/comm_memory.h"
#include "debug/debug_pane.h"
#include "debug/run_control.h"
#include "debug/watch_list.h"
#include "platform/ui_facade.h"
#include "link/link_host.h"
#include "link/target_comm.h"
#include "session/detached_editors.h"
#include "session/program_load.h"
#include "session/session_console.h"

// Where the program stopped: the statement (file as recorded, line, column)
// or, where no statement is known, the address; banked: the address lies in
// the extended-memory window, so its bank counts; libraryFunction: the debug
// function of a library that holds the address (empty in the program's).
struct ExecutionPoint {
  ADDR24 address = 0;
  bool inSource = false;
  std::string file;
  unsigned line = 0;
  unsigned column = 0;
  bool banked = false;
  std::string libraryFunction;
};

class DebugSessionSink {
 public:
  virtual ~DebugSessionSink() = default;
  // The program's build ended (its diagnostics are in the compiler's list);
  // failed: nothing was started.
  virtual void ProgramBuilt(bool failed) = 0;
  // A line of the program's standard output (a partial one when it stops).
  virtual void ProgramOutputLine(const std::string& line) = 0;
  // The program stopped at a new execution point.
  virtual void Stopped(const ExecutionPoint& point) = 0;
  // A message box of the debugger core (run-time errors, link notices).
  virtual void Message(const std::string& caption, const std::string& text) = 0;
  // A message box of the program's build (a library the directory file names
  // but that is missing): the build's own, not the link's.
  virtual void BuildBox(const std::string& caption, const std::string& text, unsigned /*flags*/) {
    Message(caption, text);
  }
  // While a run-time error is reported: the statement that holds the fault;
  // the program then starts again from reset.
  virtual void RunTimeErrorAt(const ExecutionPoint& fault) = 0;
};

// kInterrupted: the host is quitting (a signal), the wait was given up.
enum class StopWait { kStopped, kNoStop, kInterrupted };

// What the sink is told when the program stops at its normal end.
inline constexpr char kProgramEndCaption[] = "Program";
inline constexpr char kProgramEndText[] = "The program has reached its end.";
enum class BreakpointChange { kDone, kNoStatement, kNoRoom };

class DebugSession {
 public:
  // The load settings and the source stay the caller's for the session's
  // length; the session shows the core's message boxes through the sink
  // meanwhile, while questions still go to the user's interface.
  DebugSession(LinkHost& host, TargetComm& comm, const ProgramLoadSettings& settings, const std::string& source,
               DebugSessionSink& sink);
  ~DebugSession();
  DebugSession(const DebugSession&) = delete;
  DebugSession& operator=(const DebugSession&) = delete;

  // Builds and loads the program, reads the board's debug options and starts
  // the program to its first statement. False when the program did not build
  // or did not start. Link failures throw xTCErr, compile failures xErr.
  bool Begin();
  // Builds and loads the program without starting it (the settings say not
  // to start it). False when the program did not build.
  bool LoadOnly() { return Load(); }
  // Loads the program again and starts it; the kept breakpoints and watches
  // are planted again (the watches compiled at the first statement).
  bool Reset();
  // What the last load left on the board.
  const LoadedProgram& loaded() const { return loaded_; }

  // How long a command waits for a stop.
  void SetStopWaitMs(int ms) { stopWaitMs_ = ms; }
  // Told of each step of a load as it begins.
  void SetLoadSteps(LoadStepReport steps) { steps_ = std::move(steps); }

  void Run();
  // Waits for a stop after the given stop count (a stop that came meanwhile
  // counts) and reports it to the sink. Without one the program's partial
  // output line goes to the sink.
  StopWait AwaitStopAfter(int stops);
  // The stops reported so far.
  int ReportedStops() const { return reported_; }
  // The board reported a stop that the sink has not been told of yet.
  bool StopArrived() const { return run_.StopCount() > reported_; }
  bool Running() const { return run_.Running(); }
  // A stop report is being handled, its answers from the board awaited: a
  // timer's tick leaves the session alone until it is done.
  bool HandlingStop() const { return run_.HandlingStop(); }
  // The point is the program's normal end (the BIOS's __xexit).
  bool AtProgramEnd(const ExecutionPoint& point) const;
  // Stops a running program (nothing when it is stopped already).
  StopWait Stop();
  bool CanStep(StepMode mode) const;
  StopWait Step(StepMode mode, StepDirection direction);

  // The code address of the first statement that starts on the line of the
  // file (given as recorded or by its name alone); one whose logical address
  // is 0 when none does.
  ADDR24 StatementAddress(const std::string& file, int line) const;
  // The breakpoint on the first statement that starts on the line of the file
  // (given as recorded or by its name alone); kind: its restart opcode.
  BreakpointChange SetBreakpoint(const std::string& file, int line, bool on, u8 kind = kBreakpointRst18);
  int BreakpointCount() { return run_.Breakpoints().Count(); }
  // How many breakpoints the board takes.
  int BreakpointLimit() const { return run_.GetMaxBreakpoints(); }

  bool WatchesEnabled() const { return run_.AreWatchesEnabled(); }
  // How many watches the board takes.
  int WatchLimit() const { return run_.GetMaxWatches(); }
  WatchAddResult AddWatch(const std::string& text) { return watches_.Add(text, run_.GetMaxWatches()); }
  // Asks the board to evaluate the watches, again when the results do not
  // come; a board that sends none is the link's failure (xTCErr). False
  // only when the host quits meanwhile.
  bool RunWatches();
  int WatchCount() const { return watches_.Count(); }
  void ShowWatches(DebugPane& pane) { watches_.ShowResults(gTargetRegisters.pc, pane, sources_); }

  // Keys for the program's input; while it runs, waits until it has taken
  // them all (or stopped, or the wait ran out: the rest stays queued).
  void Type(const std::string& keys);
  // The program's partial output line goes to the sink.
  void FlushOutput() { console_.FlushPartialLine(); }

  // The program's standard streams.
  SessionConsole& console() { return console_; }

  // What the debug windows read.
  CommTargetMemory& memory() { return memory_; }
  SourcePositionView& sources() { return sources_; }

 private:
  class MessageBoxes;
  bool Load();
  bool Start();
  bool WaitStop(int before);
  // Throws the link's error when the link has ended.
  void CheckLink();
  void ReportStop();
  void ReportFaultPosition();
  // The program started again from reset: the board holds none of the
  // breakpoints and watches kept, so they go there again.
  void PlantKept();

  LinkHost& host_;
  TargetComm& comm_;
  const ProgramLoadSettings& settings_;
  const std::string& source_;
  DebugSessionSink& sink_;
  std::unique_ptr<MessageBoxes> boxes_;
  SessionConsole console_;
  DetachedEditors editors_;
  CommTargetMemory memory_;
  DebugPointSourceView sources_;
  RunControl run_{comm_, editors_, console_};
  WatchList watches_{comm_, memory_};
  LoadStepReport steps_ = [](const std::string&) {};
  int stopWaitMs_ = 10000;
  // While the program (and its BIOS) is built and loaded.
  bool loading_ = false;
  int watchRuns_ = 0;
  int reported_ = 0;
  int restartsSeen_ = 0;
  LoadedProgram loaded_;
};

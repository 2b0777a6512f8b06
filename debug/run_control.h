// The debugger's run control: the program started from reset, run, stepped
// and stopped; at each stop the execution point is found in the source and
// marked, the debug windows are refreshed, and a stop in the exit routine is
// reported as a run-time error. Keeps the target's debug capabilities.
#pragma once

#include <span>

#include "debug/breakpoints.h"
#include "debug/comm_memory.h"
#include "debug/debug_pane.h"
#include "debug/debug_shell.h"
#include "debug/source_editors.h"
#include "debug/target_registers.h"
#include "debug/window_text.h"

// The debug windows that exist (null: not open).
struct DebugWindows {
  DebugPane* registers = nullptr;
  DebugPane* stack = nullptr;
  DebugPane* disassembly = nullptr;
  DebugPane* dump = nullptr;
  bool watches = false;
};

// Single-step modes and directions of the step request (the bit numbers the
// request sends).
enum class StepMode : u8 { kInstruction = 2, kStatement = 3 };
enum class StepDirection : u8 { kOver = 0, kInto = 1 };

class RunControl {
 public:
  RunControl(TargetComm& comm, SourceEditors& editors, DebugShell& shell);
  ~RunControl();
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  BreakpointList& Breakpoints() { return breakpoints_; }
  const ExecutionMark& Mark() const { return mark_; }
  DebugWindows& Windows() { return windows_; }
  // The source positions the register and stack windows show (default: the debug-point table).
  void SetSourceView(SourcePositionView* view) { sources_ = view != nullptr ? view : &pointSources_; }
  // Set while the main window's compile-and-start flow starts the program: the caret stays.
  void SetStartingProgram(bool on) { startingProgram_ = on; }

  // False when the program stopped at once with a run-time error (reported).
  bool StartDebugProgram();
  void RunProgram();
  void SingleStep(StepMode mode, StepDirection direction);
  void StopProgram();

  void OnTargetStopped(u8 ip);
  void ShowExecutionPoint();
  void ClearExecutionMarks();
  // False when the stop is a run-time error during a start (the start reports it).
  bool CheckRuntimeErrorStop(const RegisterRecord& regs);
  void ReportRuntimeError(u16 hl, u16 hlAlt);

  void ReadTargetDebugOptions();
  u8 GetMaxBreakpoints() const { return maxBreakpoints_; }
  u8 GetMaxWatches() const { return maxWatches_; }
  bool AreBreakpointsEnabled() const { return (options_ & 1) != 0; }
  bool IsInstructionStepEnabled() const { return (options_ & 2) != 0; }
  bool AreWatchesEnabled() const { return (options_ & 4) != 0; }

  void StoreCodeSnapshot(std::span<const u8> data);
  void ShowStackData(std::span<const u8> data);
  void ShowStdioOutput(std::span<const u8> data);
  void ServeStdinRequest();
  bool IsStdinRequestPending() const { return stdinPending_; }
  void RefreshWatchWindow();
  void RefreshDumpWindow();

  // Stops handled so far (a script waits for the next).
  int StopCount() const { return stops_; }
  // Starts from reset after a run-time error so far: the board then holds
  // no breakpoint and no watch of the program.
  int Restarts() const { return restarts_; }
  bool Running() const { return running_; }
  // A stop report is being handled (the board asked about it, the windows
  // written): the stop is not shown from elsewhere meanwhile.
  bool HandlingStop() const { return handlingStop_ > 0; }

 private:
  void UnmarkExecution();

  TargetComm& comm_;
  SourceEditors& editors_;
  DebugShell& shell_;
  CommTargetMemory memory_;
  ExecutionMark mark_;
  BreakpointList breakpoints_;
  DebugWindows windows_;
  DebugPointSourceView pointSources_;
  SourcePositionView* sources_ = &pointSources_;
  bool starting_ = false;
  bool startingProgram_ = false;
  bool stdinPending_ = false;
  bool running_ = false;
  bool askingAboutStop_ = false;
  int handlingStop_ = 0;
  u8 options_ = 0;
  u8 maxWatches_ = 0;
  u8 maxBreakpoints_ = 0;
  int stops_ = 0;
  int restarts_ = 0;
};

// The value the status bar's IP field shows: the two low bits set when both
// are clear, otherwise both cleared.
u8 ToggleIpDisplay(u8 value);

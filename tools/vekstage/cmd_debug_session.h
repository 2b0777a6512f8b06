// A debug session (session/debug_session.h) driven by a script: one command a
// line, printing the execution point after each stop and the debug windows'
// lines on request.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/headless_host.h"
#include "link/target_comm.h"
#include "session/program_load.h"
#include "tools/vekstage/stage_command.h"

// Exit statuses beyond the shared ones: the link failed or a wait for a stop
// ran out.
enum : int { kDebugLinkFailed = kStageLinkFailed };
// A wait given up because the host quits (a signal); the caller says which.
inline constexpr int kDebugInterrupted = -2;

struct DebugScriptLine {
  int number = 0;  // 1-based line of the script
  std::string text;
};

// Splits a script into its command lines: blank lines and lines starting with
// '#' are dropped, surrounding blanks trimmed.
std::vector<DebugScriptLine> SplitDebugScript(const std::string& text);

class DebugScriptSession {
 public:
  // The program SOURCE is loaded with the settings (again, for a reset); its
  // diagnostics name it GIVEN.
  DebugScriptSession(HeadlessHost& host, TargetComm& comm, std::FILE* out, const ProgramLoadSettings& settings,
                     const std::string& source, const std::string& given);
  ~DebugScriptSession();
  DebugScriptSession(const DebugScriptSession&) = delete;
  DebugScriptSession& operator=(const DebugScriptSession&) = delete;

  // Loads the program, starts it to its first statement and runs the script.
  // Returns a stage status: kStageOk, kStageFailed (the program did not load,
  // or a script line that cannot be carried out) or kDebugLinkFailed (a link
  // error, reported on standard error as `vekstage debug: error NUMBER: TEXT`).
  int Run(const std::vector<DebugScriptLine>& script);

  // How long a command waits for a stop.
  void SetStopWaitMs(int ms);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

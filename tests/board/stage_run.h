// Runs the stage tool (or another program) as a child process for end-to-end tests: its standard
// input given, its standard output and error collected, a run that hangs
// killed (the test fails then).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct StageRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `vekstage COMMAND ARGS` with input on its standard input (kept open when
// holdInput); onOutput sees standard output as it grows.
StageRun RunStage(const std::string& command, const std::vector<std::string>& args, const std::string& input,
                  bool holdInput = false, const std::function<void(const std::string&)>& onOutput = {});

// Runs argv[0] (a path) with ARGS argv[1...] in workDir (empty: this one), likewise.
StageRun RunChild(std::vector<std::string> argv, const std::string& workDir, const std::string& input,
                  bool holdInput = false, const std::function<void(const std::string&)>& onOutput = {});

// Runs a subcommand of the stage tool as its main does, in this process, on a
// fresh compile session, with standard output and error captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/session_reset.h"
#include "tools/vekstage/stage_command.h"

struct StageRun {
  int status = -1;
  std::string out;
  std::string err;
};

// before (when given) runs once every module is at its start; what it gives
// lives through the run.
inline StageRun RunStageInProcess(const std::string& name, const std::vector<std::string>& operands,
                                  const std::function<std::shared_ptr<void>()>& before = {}) {
  const StageCommand* command = FindStageCommand(name.c_str());
  EXPECT_NE(command, nullptr) << name;
  StageRun run;
  if (command == nullptr) return run;
  ResetCompileSession();
  const std::shared_ptr<void> made = before ? before() : nullptr;
  StageArgs args(CpuKind::Quendle, operands);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run.status = RunStageCommand(*command, args);
  std::fflush(stdout);
  run.err = testing::internal::GetCapturedStderr();
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

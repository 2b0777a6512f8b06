// Starts the stage tool (VEK_STAGE_TOOL, defined by the benchmark's build) as
// a program, for benchmarks that time whole runs of it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs a program with its output thrown away; its exit status, or -1. Adds
// the processor time it used to *cpuSeconds, and its page faults to
// *pageFaults when given.
inline int RunProgram(std::string program, const std::vector<std::string>& args, double* cpuSeconds,
                      long* pageFaults = nullptr) {
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  *cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  if (pageFaults != nullptr) *pageFaults += usage.ru_minflt + usage.ru_majflt;
  return WEXITSTATUS(status);
}

// The stage tool run as RunProgram runs a program.
inline int RunStageTool(const std::vector<std::string>& args, double* cpuSeconds) {
  return RunProgram(VEK_STAGE_TOOL, args, cpuSeconds);
}

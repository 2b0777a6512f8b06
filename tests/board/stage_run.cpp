/*
 * Runs a program with its standard streams on pipes and gathers its output and exit status.
 * RunStage builds the command line for vekstage and hands it to RunChild. RunChild forks, writes
 * the input, polls both output pipes until they close or the limit passes, and then reaps the
 * child.
 */
#include "tests/board/stage_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "platform/resource_module.h"

namespace {

// Bounds a run that hangs (the test fails then); no load takes nearly this long.
constexpr auto kRunLimit = std::chrono::seconds(180);

}  // namespace

StageRun RunStage(const std::string& command, const std::vector<std::string>& args, const std::string& input,
                  bool holdInput, const std::function<void(const std::string&)>& onOutput) {
  std::vector<std::string> argv = {ProgramDirectory() + "vekstage", command};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunChild(argv, "", input, holdInput, onOutput);
}

StageRun RunChild(std::vector<std::string> argv, const std::string& workDir, const std::string& input,
                  bool holdInput, const std::function<void(const std::string&)>& onOutput) {
  // O_CLOEXEC drops the original pipe ends at exec, while the dup2 copies survive. Without it the
  // child would hold the write end of its own input and not see it end.
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipes";
    return {};
  }
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  // The parent must give up its copies of the write ends, or the reads below would not reach end
  // of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty()) {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  if (!holdInput) close(in[1]);

  StageRun run;
  const auto limit = std::chrono::steady_clock::now() + kRunLimit;
  std::vector<pollfd> fds = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < limit) {
    if (poll(fds.data(), fds.size(), 200) <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char bytes[4096];
      const ssize_t n = read(fds[i].fd, bytes, sizeof bytes);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished pipe stays in its slot and index 0 still
        // means standard output.
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.out : run.err).append(bytes, static_cast<std::size_t>(n));
      if (i == 0 && onOutput) onOutput(run.out);
    }
  }
  if (open > 0) {
    ADD_FAILURE() << argv[0] << " did not end";
    kill(child, SIGKILL);
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  if (holdInput) close(in[1]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal, including the SIGKILL above, reports -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}


// `vekstage load` end to end against the simulated board, over a
// pseudo-terminal and over TCP on loopback, on both processors: a C program
// compiled into the board prints and reads through its stdio; a wrong pass
// phrase, a missing cold loader and a board that stops answering end the load
// with their numbered errors.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/challenge.h"
#include "platform/resource_module.h"
#include "tests/board/board_peer.h"
#include "tests/platform/temp_dir.h"

namespace {

// Bounds a run that hangs (the test fails then); no load takes nearly this long.
constexpr auto kRunLimit = std::chrono::seconds(180);

struct LoadRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `vekstage load ARGS` with input on its standard input (kept open when
// holdInput); onOutput sees standard output as it grows.
LoadRun RunLoad(const std::vector<std::string>& args, const std::string& input, bool holdInput = false,
                const std::function<void(const std::string&)>& onOutput = {}) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipes";
    return {};
  }
  std::vector<std::string> argv = {ProgramDirectory() + "vekstage", "load"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty()) {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  if (!holdInput) close(in[1]);

  LoadRun run;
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
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.out : run.err).append(bytes, static_cast<std::size_t>(n));
      if (i == 0 && onOutput) onOutput(run.out);
    }
  }
  if (open > 0) {
    ADD_FAILURE() << "vekstage load did not end";
    kill(child, SIGKILL);
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  if (holdInput) close(in[1]);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

enum class Line { kPty, kTcp };

struct Target {
  Line line;
  CpuKind cpu;
};

std::string Name(const ::testing::TestParamInfo<Target>& info) {
  return std::string(info.param.line == Line::kPty ? "Pty" : "Tcp") +
         (info.param.cpu == CpuKind::Quendle ? "Quendle" : "Z180");
}

BoardServerOptions BoardOn(const Target& target, ChallengeVerifier verifier = {}) {
  BoardServerOptions options;
  options.board.cpu = target.cpu;
  options.pty = target.line == Line::kPty;
  if (target.line == Line::kTcp) options.tcpPort = 0;
  options.loopbackOnly = true;
  options.verifier = std::move(verifier);
  return options;
}

std::vector<std::string> LineArgs(const Target& target, RunningBoard& board) {
  std::vector<std::string> args = {"--cpu", target.cpu == CpuKind::Quendle ? "quendle" : "z180"};
  if (target.line == Line::kPty) {
    args.insert(args.end(), {"--serial", board.server().PtyPath()});
  } else {
    args.insert(args.end(), {"--tcp", "127.0.0.1:" + std::to_string(board.server().TcpPort())});
  }
  return args;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Prints, then echoes a line of its input shifted by one, then ends.
constexpr char kEchoProgram[] = R"(int dkPutc();
int dkGetc();
void puts2(char *s) { while (*s) dkPutc(*s++); }
main()
{
   int c;
   puts2("ready\n");
   while ((c = dkGetc()) != '\n') dkPutc(c + 1);
   puts2("\ndone\n");
}
)";

// Stops at the run-time error exit with code 228.
constexpr char kRunErrorProgram[] = R"(#asm
main::
      exx
      ld hl,main
      exx
      ld hl,228
      jp __xexit__
#endasm
)";

class LoadCommand : public ::testing::TestWithParam<Target> {
 protected:
  std::string Source(const char* text) {
    const std::string path = dir_ / "prog.c";
    WriteBytes(path, text);
    return path;
  }
  TempDir dir_;
};

TEST_P(LoadCommand, LoadsTheProgramAndRelaysItsStdio) {
  RunningBoard board(BoardOn(GetParam()));
  const LoadRun run = RunLoad(With(LineArgs(GetParam(), board), {Source(kEchoProgram)}), "HAL\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "ready\nIBM\ndone\n");
  // Every step of the bring-up is named, in order.
  std::vector<std::string> steps = {"cold loader", "pilot BIOS", "rate", "BIOS into the board",
                                    "downloading the program", "Starting", "Running"};
  if (GetParam().line == Line::kPty) steps.insert(steps.begin() + 3, "debug tag");
  std::size_t at = 0;
  for (const std::string& step : steps) {
    at = run.err.find(step, at);
    EXPECT_NE(at, std::string::npos) << step << " in\n" << run.err;
    if (at == std::string::npos) break;
  }
}

TEST_P(LoadCommand, ARunTimeErrorEndsTheLoadWithItsCode) {
  RunningBoard board(BoardOn(GetParam()));
  const LoadRun run = RunLoad(With(LineArgs(GetParam(), board), {Source(kRunErrorProgram)}), "");
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("vekstage load: run-time error 228 at "), std::string::npos) << run.err;
}

TEST_P(LoadCommand, AMissingColdLoaderIsItsNumberedError) {
  RunningBoard board(BoardOn(GetParam()));
  const LoadRun run =
      RunLoad(With(LineArgs(GetParam(), board), {"--cold-loader", dir_ / "none.bin", Source(kEchoProgram)}), "");
  EXPECT_EQ(run.status, 6);
  // The serial loader names the cold loader; the network loader any file it cannot send.
  const char* expected = GetParam().line == Line::kPty ? "vekstage load: error 5151: " : "vekstage load: error 5181: ";
  EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

TEST_P(LoadCommand, ABoardThatStopsAnsweringIsItsNumberedError) {
  RunningBoard board(BoardOn(GetParam()));
  bool stopped = false;
  // The program waits for input that never comes; the board goes silent once
  // it has printed, and the link's next request goes unanswered.
  const LoadRun run = RunLoad(With(LineArgs(GetParam(), board), {"--timeout", "200", Source(kEchoProgram)}), "",
                              true, [&](const std::string& out) {
                                if (!stopped && out.find("ready\n") != std::string::npos) {
                                  board.server().Stop();
                                  stopped = true;
                                }
                              });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(run.status, 6);
  EXPECT_NE(run.err.find("vekstage load: error 5160: "), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Lines, LoadCommand,
                         ::testing::Values(Target{Line::kPty, CpuKind::Quendle}, Target{Line::kPty, CpuKind::Z180},
                                           Target{Line::kTcp, CpuKind::Quendle}, Target{Line::kTcp, CpuKind::Z180}),
                         Name);

// The pass phrase over TCP: the right one loads, a wrong one or none is refused
// with the board's text and the numbered error, and no program runs.
TEST(LoadPassPhrase, OnlyTheRightPassPhraseLoads) {
  TempDir dir;
  WriteBytes(dir / "right", "open sesame\n");
  WriteBytes(dir / "wrong", "open barley\n");
  const std::string source = dir / "prog.c";
  WriteBytes(source, kEchoProgram);
  const Target target{Line::kTcp, CpuKind::Quendle};
  RunningBoard board(BoardOn(target, PassPhraseVerifier(PassPhraseDigest(std::string_view("open sesame")))));
  const LoadRun right = RunLoad(With(LineArgs(target, board), {"--pass-phrase-file", dir / "right", source}), "A\n");
  EXPECT_EQ(right.status, 0) << right.err;
  EXPECT_EQ(right.out, "ready\nB\ndone\n");
  for (const std::vector<std::string>& phrase : {std::vector<std::string>{"--pass-phrase-file", dir / "wrong"},
                                                 std::vector<std::string>{}}) {
    const LoadRun refused = RunLoad(With(With(LineArgs(target, board), phrase), {"--timeout", "2000", source}), "");
    EXPECT_EQ(refused.status, 6) << refused.err;
    EXPECT_NE(refused.err.find("vekstage load: error 5163: "), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty());
  }
}

}  // namespace

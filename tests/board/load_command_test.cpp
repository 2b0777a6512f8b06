// `vekstage load` end to end against the simulated board, over a
// pseudo-terminal and over TCP on loopback, on both processors: a C program
// compiled into the board prints and reads through its stdio; a wrong pass
// phrase, a missing cold loader and a board that stops answering end the load
// with their numbered errors.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "isa/cpu_kind.h"
#include "link/challenge.h"
#include "link/packets.h"
#include "platform/resource_module.h"
#include "tests/board/board_line.h"
#include "tests/board/board_peer.h"
#include "tests/board/board_target.h"
#include "tests/board/stage_run.h"
#include "tests/platform/temp_dir.h"

namespace {

StageRun RunLoad(const std::vector<std::string>& args, const std::string& input, bool holdInput = false,
                const std::function<void(const std::string&)>& onOutput = {}) {
  return RunStage("load", args, input, holdInput, onOutput);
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
  const StageRun run = RunLoad(With(LineArgs(GetParam(), board), {Source(kEchoProgram)}), "HAL\n");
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
  const StageRun run = RunLoad(With(LineArgs(GetParam(), board), {Source(kRunErrorProgram)}), "");
  EXPECT_EQ(run.status, 4) << run.err;
  // The debugger's words: the message, and here the address (no statement holds it).
  const std::size_t at = run.err.find("vekstage load: run-time error 228 at ");
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": Run-time error: array index out of bounds at address 00:", at), std::string::npos) << run.err;
  // A fault in a C statement: its file and line, as exec and the debugger say it.
  const StageRun line = RunLoad(
      With(LineArgs(GetParam(), board), {Source("int t[4];\nint i;\nmain()\n{\n   i = 9;\n   t[i] = 1;\n}\n")}), "");
  EXPECT_EQ(line.status, 4) << line.err;
  EXPECT_NE(line.err.find(": Run-time error: array index out of bounds in prog.c, line 6.\n"), std::string::npos)
      << line.err;
}

TEST_P(LoadCommand, AMissingColdLoaderIsItsNumberedError) {
  RunningBoard board(BoardOn(GetParam()));
  const StageRun run =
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
  const StageRun run = RunLoad(With(LineArgs(GetParam(), board), {"--timeout", "200", Source(kEchoProgram)}), "",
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

// Prints its letter and ends.
std::string LetterProgram(char letter) {
  return std::string("int dkPutc();\nmain()\n{\n   dkPutc('") + letter + "');\n   dkPutc('\\n');\n}\n";
}

TEST_P(LoadCommand, EveryLoadRunsTheProgramJustLoaded) {
  RunningBoard board(BoardOn(GetParam()));
  for (char letter : {'A', 'B', 'A', 'C'}) {
    const StageRun run = RunLoad(With(LineArgs(GetParam(), board), {Source(LetterProgram(letter).c_str())}), "");
    EXPECT_EQ(run.status, 0) << letter << "\n" << run.err;
    EXPECT_EQ(run.out, std::string(1, letter) + "\n") << run.err;
  }
}

// The board's RAM keeps what a program left; the next program's globals
// still start at zero. Both programs place g alike.
TEST_P(LoadCommand, GlobalsStartAtZeroAfterAnotherProgramWroteThem) {
  RunningBoard board(BoardOn(GetParam()));
  constexpr char kWriter[] = R"(int g[8];
long l;
int dkPutc();
main()
{
   int i;
   for (i = 0; i < 8; ++i) g[i] = 8028;
   l = 99L;
   dkPutc('w');
   dkPutc('\n');
}
)";
  constexpr char kReader[] = R"(int g[8];
long l;
int dkPutc();
main()
{
   int i;
   for (i = 0; i < 8; ++i) dkPutc(g[i] == 0 ? '0' : 'X');
   dkPutc(l == 0L ? '0' : 'X');
   dkPutc('\n');
}
)";
  const StageRun writer = RunLoad(With(LineArgs(GetParam(), board), {Source(kWriter)}), "");
  ASSERT_EQ(writer.status, 0) << writer.err;
  ASSERT_EQ(writer.out, "w\n");
  const StageRun reader = RunLoad(With(LineArgs(GetParam(), board), {Source(kReader)}), "");
  EXPECT_EQ(reader.status, 0) << reader.err;
  EXPECT_EQ(reader.out, "000000000\n");
}

TEST_P(LoadCommand, ADebugSessionAfterALoadLoadsItsOwnProgram) {
  RunningBoard board(BoardOn(GetParam()));
  const StageRun first = RunLoad(With(LineArgs(GetParam(), board), {Source(LetterProgram('A').c_str())}), "");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string script = dir_ / "script.txt";
  WriteBytes(script, "step\nstep\n");
  const StageRun debug =
      RunStage("debug", With(LineArgs(GetParam(), board), {"--script", script, Source(LetterProgram('D').c_str())}), "");
  EXPECT_EQ(debug.status, 0) << debug.out << debug.err;
  EXPECT_NE(debug.out.find("D\n"), std::string::npos) << debug.out;
  EXPECT_EQ(debug.out.find("refused"), std::string::npos) << debug.out;
}

// The simulated board reports the program's end when it comes: a wait for
// the next stop ends there, with the end said.
TEST(DebugSim, RunToTheEndStopsThereAndSaysSo) {
  TempDir dir;
  WriteBytes(dir / "prog.c", LetterProgram('E'));
  WriteBytes(dir / "script.txt", "run\nwait-stop\n");
  for (const char* cpu : {"quendle", "z180"}) {
    const StageRun run = RunStage("debug", {"--sim", "--cpu", cpu, "--script", dir / "script.txt", dir / "prog.c"}, "");
    EXPECT_EQ(run.status, 0) << cpu << "\n" << run.out << run.err;
    const std::size_t waited = run.out.find("> wait-stop\n");
    ASSERT_NE(waited, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("stdio: E\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Program: The program has reached its end.\n", waited), std::string::npos) << run.out;
  }
}

TEST_P(LoadCommand, AProgramForTheOtherProcessorIsRefusedNamingBoth) {
  Target other = GetParam();
  other.cpu = other.cpu == CpuKind::Quendle ? CpuKind::Z180 : CpuKind::Quendle;
  RunningBoard board(BoardOn(other));
  // The link to the board is the parameter's; the program is built for its processor.
  std::vector<std::string> args = LineArgs(GetParam(), board);
  const StageRun run = RunLoad(With(args, {Source(kEchoProgram)}), "HAL\n");
  EXPECT_EQ(run.status, 6) << run.err;
  EXPECT_NE(run.err.find("vekstage load: error 5191: "), std::string::npos) << run.err;
  const std::string names = std::string("the board has a ") + CpuKindName(other.cpu) +
                            " processor, the program is built for the " + CpuKindName(GetParam().cpu);
  EXPECT_NE(run.err.find(names), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Compiling the BIOS"), std::string::npos) << "refused before the compile";
  EXPECT_TRUE(run.out.empty());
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
  const StageRun right = RunLoad(With(LineArgs(target, board), {"--pass-phrase-file", dir / "right", source}), "A\n");
  EXPECT_EQ(right.status, 0) << right.err;
  EXPECT_EQ(right.out, "ready\nB\ndone\n");
  for (const std::vector<std::string>& phrase : {std::vector<std::string>{"--pass-phrase-file", dir / "wrong"},
                                                 std::vector<std::string>{}}) {
    const StageRun refused = RunLoad(With(With(LineArgs(target, board), phrase), {"--timeout", "2000", source}), "");
    EXPECT_EQ(refused.status, 6) << refused.err;
    // A wrong pass phrase and none at all: the board refused it, and how to give one.
    const char* expected = phrase.empty() ? "vekstage load: error 5189: " : "vekstage load: error 5175: ";
    EXPECT_NE(refused.err.find(expected), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("refused"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--pass-phrase-file FILE"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty());
  }
}

// A connection that never answers the challenge does not keep the owner out.
TEST(LoadTcp, AnIdlePeerDoesNotHoldTheBoard) {
  TempDir dir;
  const std::string source = dir / "prog.c";
  WriteBytes(source, kEchoProgram);
  const Target target{Line::kTcp, CpuKind::Quendle};
  RunningBoard board(BoardOn(target, PassPhraseVerifier(PassPhraseDigest(std::string_view("open sesame")))));
  WriteBytes(dir / "right", "open sesame\n");
  auto idle = BoardPeer::ConnectTcp(board.server().TcpPort());
  ASSERT_NE(idle, nullptr);
  idle->Expect(kDebugPacket, kDbgChallenge);
  const StageRun run = RunLoad(With(LineArgs(target, board), {"--pass-phrase-file", dir / "right", source}), "A\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "ready\nB\ndone\n");
}

// While one link holds the board a second load waits for it within its time
// limit, then says the board is busy.
TEST(LoadTcp, ASecondLinkWaitsForTheBoardThenSaysItIsBusy) {
  TempDir dir;
  const std::string source = dir / "prog.c";
  WriteBytes(source, kEchoProgram);
  const Target target{Line::kTcp, CpuKind::Quendle};
  RunningBoard board(BoardOn(target));
  auto owner = BoardPeer::ConnectTcp(board.server().TcpPort());
  ASSERT_NE(owner, nullptr);
  owner->Expect(kDebugPacket, kDbgChallenge);
  owner->Send(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(16, 0));
  owner->Request(kSystemPacket, kSysPoll);
  const auto started = std::chrono::steady_clock::now();
  const StageRun run = RunLoad(With(LineArgs(target, board), {"--timeout", "1500", source}), "");
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000)) << "it waited";
  EXPECT_EQ(run.status, 6) << run.err;
  EXPECT_NE(run.err.find("vekstage load: error 5190: "), std::string::npos) << run.err;
}

// Names resolve, IPv4 and IPv6 (the board listens on both).
TEST(LoadTcp, HostNamesAndIpv6AddressesResolve) {
  TempDir dir;
  const std::string source = dir / "prog.c";
  WriteBytes(source, kEchoProgram);
  BoardServerOptions options;
  options.tcpPort = 0;
  RunningBoard board(options);
  const std::string port = std::to_string(board.server().TcpPort());
  for (const std::string& where : {"localhost:" + port, "[::1]:" + port, "127.0.0.1:" + port}) {
    const StageRun run = RunLoad({"--tcp", where, source}, "Q\n");
    EXPECT_EQ(run.status, 0) << where << "\n" << run.err;
    EXPECT_EQ(run.out, "ready\nR\ndone\n") << where;
  }
}

// A port on which nothing listens.
u16 ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  u16 port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
    port = ntohs(at.sin_port);
  }
  ::close(fd);
  return port;
}

// Each failure names the line (device, or host and port) and the system's reason.
TEST(LoadFailures, NameTheLineAndTheReason) {
  TempDir dir;
  const std::string source = dir / "prog.c";
  WriteBytes(source, kEchoProgram);
  // A pseudo-terminal no board serves: the cold loader goes unanswered.
  const int silent = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(silent, 0);
  ASSERT_EQ(grantpt(silent), 0);
  ASSERT_EQ(unlockpt(silent), 0);
  const std::string silentPath = ptsname(silent);
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
  const struct {
    std::vector<std::string> line;
    std::string expected;
  } cases[] = {
      {{"--tcp", closed}, "error 5177: The connection to the board cannot be made. (" + closed + ": Connection refused)"},
      {{"--tcp", "no-such-board.invalid:4244"}, "error 5177: The connection to the board cannot be made. (no-such-board.invalid:4244: "},
      {{"--serial", dir / "no-such-device"}, "error 5162: The port cannot be opened, or another program uses it. (" +
                                                 std::string(dir / "no-such-device") + ": No such file or directory)"},
      {{"--serial", silentPath}, "error 5193: The board does not answer the cold loader. (" + silentPath},
  };
  for (const auto& c : cases) {
    const StageRun run = RunLoad(With(c.line, {source}), "");
    EXPECT_EQ(run.status, 6) << c.line.back() << "\n" << run.err;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.expected << "\nin\n" << run.err;
  }
  ::close(silent);
}

}  // namespace

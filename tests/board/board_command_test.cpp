// `vekstage board` as a process: its TCP sockets listen on the loopback unless
// an address is given, off the loopback without a pass phrase it warns, and a
// blank pass-phrase file is refused by the board and by the loader alike.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/resource_module.h"
#include "platform/types.h"
#include "tests/board/stage_run.h"
#include "tests/platform/temp_dir.h"

namespace {

struct ServedBoard {
  u16 port = 0;
  std::set<std::string> listening;  // the addresses of its listening TCP sockets
  std::string err;
  int status = -1;  // its exit status; -1 when a signal killed it or it did not end
};

// The child's exit status, waited for at most limitMs (then it is killed).
int ExitStatusWithin(pid_t child, int limitMs) {
  int status = 0;
  for (int waited = 0; waited < limitMs; waited += 20) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(20000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ADD_FAILURE() << "the board did not end";
  return -1;
}

std::string DrainWithin(int fd, int ms, const std::function<bool(const std::string&)>& enough) {
  std::string text;
  pollfd p{fd, POLLIN, 0};
  while (!enough(text) && poll(&p, 1, ms) > 0) {
    char chunk[256];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

// "0100007F" (a little-endian word per 4 bytes) as text: 127.0.0.1, ::1, ...
std::string AddressText(const std::string& hex) {
  std::vector<unsigned> bytes;
  for (std::size_t word = 0; word < hex.size(); word += 8)
    for (int b = 3; b >= 0; --b) bytes.push_back(static_cast<unsigned>(std::stoul(hex.substr(word + 2 * b, 2), nullptr, 16)));
  std::ostringstream out;
  if (bytes.size() == 4) {
    out << bytes[0] << '.' << bytes[1] << '.' << bytes[2] << '.' << bytes[3];
  } else {
    bool zeros = true;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) zeros = zeros && bytes[i] == 0;
    out << (zeros && bytes.back() == 1 ? "::1" : zeros && bytes.back() == 0 ? "::" : hex);
  }
  return out.str();
}

// The listening sockets on the port, from the system's socket tables.
std::set<std::string> ListeningOn(u16 port) {
  constexpr char kListen[] = "0A";
  std::set<std::string> found;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      const std::size_t colon = local.find(':');
      if (state != kListen || colon == std::string::npos) continue;
      if (std::stoul(local.substr(colon + 1), nullptr, 16) != port) continue;
      found.insert(AddressText(local.substr(0, colon)));
    }
  }
  return found;
}

// Starts the board as a shell starts a background job (SIGINT and SIGQUIT
// ignored), looks at its sockets once it has named its port, and ends it with
// the signal.
ServedBoard Serve(const std::vector<std::string>& args, int stop = SIGTERM) {
  int out[2];
  int err[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  std::vector<std::string> words = {ProgramDirectory() + "vekstage", "board"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ServedBoard served;
  const std::string said = DrainWithin(out[0], 20000, [](const std::string& t) { return t.find('\n') != std::string::npos; });
  if (said.rfind("tcp: ", 0) == 0) {
    served.port = static_cast<u16>(std::stoi(said.substr(5)));
    served.listening = ListeningOn(served.port);
  }
  kill(child, stop);
  served.status = ExitStatusWithin(child, 10000);
  served.err = DrainWithin(err[0], 1000, [](const std::string&) { return false; });
  ::close(out[0]);
  ::close(err[0]);
  EXPECT_NE(served.port, 0) << said << served.err;
  return served;
}

TEST(BoardCommand, ListensOnTheLoopbackUnlessAnAddressIsGiven) {
  TempDir dir;
  WriteBytes(dir / "phrase", "open sesame\n");
  const std::string phrase = dir / "phrase";
  const struct {
    std::vector<std::string> args;
    std::string required;             // listens there
    std::set<std::string> listening;  // and nowhere else (::1 where the system has IPv6)
    bool warns;
  } cases[] = {
      {{"--tcp", "0"}, "127.0.0.1", {"127.0.0.1", "::1"}, false},
      {{"--tcp", "127.0.0.1:0"}, "127.0.0.1", {"127.0.0.1"}, false},
      {{"--tcp", "[::1]:0"}, "::1", {"::1"}, false},
      {{"--tcp", "0.0.0.0:0"}, "0.0.0.0", {"0.0.0.0"}, true},
      {{"--tcp", "0", "--listen", "::"}, "::", {"::"}, true},
      {{"--tcp", "0.0.0.0:0", "--pass-phrase-file", phrase}, "0.0.0.0", {"0.0.0.0"}, false},
  };
  for (const auto& c : cases) {
    const std::string shown = testing::PrintToString(c.args);
    const ServedBoard board = Serve(c.args);
    EXPECT_EQ(board.listening.count(c.required), 1u) << shown;
    for (const std::string& address : board.listening)
      EXPECT_EQ(c.listening.count(address), 1u) << shown << ": listens on " << address;
    EXPECT_EQ(board.err.find("warning: listening beyond the loopback without a pass phrase") != std::string::npos,
              c.warns)
        << shown << "\n" << board.err;
  }
}

// Every signal that ends the board ends it the same way: status 128 + N and a
// line that names the signal, also when it was started with the signal ignored.
TEST(BoardCommand, ASignalEndsTheBoardWithItsStatus) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
  for (const auto& c : cases) {
    const ServedBoard board = Serve({"--tcp", "0"}, c.signal);
    EXPECT_EQ(board.status, 128 + c.signal) << c.name << "\n" << board.err;
    EXPECT_NE(board.err.find(std::string("vekstage board: stopped by ") + c.name), std::string::npos)
        << c.name << "\n" << board.err;
  }
}

TEST(BoardCommand, ABlankPassPhraseFileIsRefusedByBoardAndLoader) {
  TempDir dir;
  WriteBytes(dir / "prog.c", "main()\n{\n}\n");
  for (const char* blank : {"", "\n", "\r\n"}) {
    WriteBytes(dir / "blank", blank);
    const std::vector<std::vector<std::string>> runs = {
        {"board", "--tcp", "0", "--pass-phrase-file", dir / "blank"},
        {"load", "--tcp", "127.0.0.1:1", "--pass-phrase-file", dir / "blank", dir / "prog.c"},
        {"debug", "--tcp", "127.0.0.1:1", "--pass-phrase-file", dir / "blank", "--script", dir / "prog.c", dir / "prog.c"},
    };
    for (const std::vector<std::string>& run : runs) {
      const StageRun refused = RunStage(run[0], std::vector<std::string>(run.begin() + 1, run.end()), "");
      EXPECT_EQ(refused.status, 3) << run[0] << " " << testing::PrintToString(blank) << "\n" << refused.err;
      EXPECT_NE(refused.err.find(": the pass phrase is empty: its first line must hold it"), std::string::npos)
          << run[0] << "\n" << refused.err;
      EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
  }
}

}  // namespace

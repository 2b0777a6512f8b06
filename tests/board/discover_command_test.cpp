// `vekstage discover` against the simulated board: the board answers with the
// address and port it really listens on, and a name full of control bytes and
// terminal escapes is shown escaped, on its own line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/board/board_peer.h"
#include "tests/board/stage_run.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

TEST(DiscoverCommand, ListsTheBoardWhereItListensWithItsNameEscaped) {
  BoardServerOptions options;
  options.tcpPort = 0;
  options.udpPort = 0;
  // Broadcasts reach a board listening on every address (the loopback one
  // hears only requests sent to it).
  ASSERT_TRUE(ParseListenAddress("0.0.0.0", &options.listen));
  options.name = "evil\tname\n1.2.3.4\t1\tRunning\x1b[2J\\";
  RunningBoard board(options);
  const StageRun run = RunStage("discover", {"--port", std::to_string(board.server().UdpPort())}, "");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(run.out.empty()) << "the board answers";
  const std::string line = run.out.substr(0, run.out.find('\n'));
  EXPECT_EQ(run.out.size(), line.size() + 1) << "one board, one line:\n" << run.out;
  const std::vector<std::string> fields = Fields(line);
  ASSERT_EQ(fields.size(), 5u) << line;
  EXPECT_EQ(fields[0], "evil\\x09name\\x0a1.2.3.4\\x091\\x09Running\\x1b[2J\\\\");
  EXPECT_EQ(fields[2], std::to_string(board.server().TcpPort()));
  EXPECT_EQ(fields[3], "Waiting");
  // The address and port answered are where the board takes a link.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(board.server().TcpPort());
  ASSERT_EQ(inet_pton(AF_INET, fields[1].c_str(), &at.sin_addr), 1) << fields[1];
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0) << fields[1];
  ::close(fd);
}

}  // namespace

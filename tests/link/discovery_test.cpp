/*
 * Checks the discovery datagrams as raw bytes, then runs one real exchange over loopback UDP. The
 * buffer tests pin the request layout and read a built reply back, patching its bytes in place to
 * reach further cases. In the exchange a thread plays the board on its own socket while the test
 * thread polls a Discovery for the answer. Both sides share one port number, which has to be
 * settled before the thread starts.
 */
#include "link/discovery.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "frame_test_util.h"
#include "link/headless_host.h"
#include "link/link_codes.h"

namespace {

TEST(Discovery, RequestBytes) {
  const auto request = BuildDiscoveryRequest();
  std::vector<u8> expected = HexBytes("01 00 00 01 6D 79 6E 61 6D 65 00");
  // Padding with zeros makes the comparison cover the total length and every byte after the
  // eleventh.
  expected.resize(kDiscoveryRequestLength, 0);
  EXPECT_EQ(std::vector<u8>(request.begin(), request.end()), expected);
  EXPECT_TRUE(IsDiscoveryRequest(request));
  EXPECT_FALSE(IsDiscoveryRequest(std::span<const u8>(request.data(), 83)));
}

TEST(Discovery, ReplyDecoding) {
  BoardAnnouncement board;
  board.status = 1;
  board.name = "qb1";
  board.address = {10, 0, 0, 7};
  board.mac = {0x02, 0x00, 0x00, 0x01, 0x02, 0x0A};
  board.port = 4244;
  auto bytes = BuildDiscoveryReply(board);
  // The port travels low byte first: 4244 is 0x1094, so 0x94 comes before 0x10.
  EXPECT_EQ(bytes[54], 0x94);
  EXPECT_EQ(bytes[55], 0x10);
  BoardReply reply;
  ASSERT_TRUE(ParseDiscoveryReply(bytes, reply));
  EXPECT_EQ(reply.name, "qb1");
  EXPECT_EQ(reply.address, "10.0.0.7");
  EXPECT_EQ(reply.port, "4244");
  EXPECT_EQ(reply.status, "Programmed");
  EXPECT_EQ(reply.mac, "02:00:00:01:02:0a");

  // 256 is stored as the bytes 00 01, so a parser that looked at the low byte alone would call it
  // "Running".
  const struct {
    u16 status;
    const char* text;
  } statuses[] = {{0, "Running"}, {2, "Waiting"}, {255, "Error"}, {3, "unknown status"}, {256, "unknown status"}};
  for (const auto& s : statuses) {
    bytes[2] = static_cast<u8>(s.status & 0xFF);
    bytes[3] = static_cast<u8>(s.status >> 8);
    ASSERT_TRUE(ParseDiscoveryReply(bytes, reply));
    EXPECT_EQ(reply.status, s.text) << s.status;
  }
  // A name without its zero is cut at 39 characters; short datagrams are no reply.
  for (std::size_t i = 0; i < kDiscoveryNameLength; ++i) bytes[kReplyNameOffset + i] = 'n';
  ASSERT_TRUE(ParseDiscoveryReply(bytes, reply));
  EXPECT_EQ(reply.name, std::string(39, 'n'));
  EXPECT_FALSE(ParseDiscoveryReply(std::span<const u8>(bytes.data(), 85), reply));
}

// Port 0 lets the system choose a free port. The caller owns the returned descriptor; -1 means the
// bind failed.
int BoundUdp(u16 port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

u16 PortOf(int fd) {
  sockaddr_in a{};
  // getsockname reads this size as the room available before it writes the real length back.
  socklen_t size = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  return ntohs(a.sin_port);
}

// A board answering on loopback: it replies to the requester's address at the
// port above the discovery port, whatever port the request came from.
TEST(Discovery, FindsABoardOnLoopback) {
  HeadlessHost host;
  Discovery discovery(host);
  int boardFd = -1;
  u16 port = 0;
  for (int attempt = 0; attempt < 20 && port == 0; ++attempt) {
    boardFd = BoundUdp(0);
    port = PortOf(boardFd);
    // Port 65535 has no port above it for the reply, so it is given up like a failed Start and
    // another is tried.
    if (port == 65535 || discovery.Start(port, "127.0.0.1") != kLinkOk) {
      ::close(boardFd);
      port = 0;
    }
  }
  ASSERT_NE(port, 0);
  std::thread board([&] {
    std::array<u8, 128> request{};
    sockaddr_in from{};
    socklen_t size = sizeof from;
    pollfd p{boardFd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return;
    const ssize_t n = ::recvfrom(boardFd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (n < 0 || !IsDiscoveryRequest(std::span<const u8>(request.data(), static_cast<std::size_t>(n)))) return;
    from.sin_port = htons(static_cast<u16>(port + 1));
    // Ten bytes are too few for a reply, so Poll has to pass over this datagram and still deliver
    // the real one.
    const std::array<u8, 10> junk{};
    ::sendto(boardFd, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
    // The port is left at its default, which the last check expects to read as 4244.
    BoardAnnouncement identity;
    identity.name = "loop";
    identity.address = {127, 0, 0, 1};
    const auto reply = BuildDiscoveryReply(identity);
    ::sendto(boardFd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
  });
  BoardReply reply;
  bool got = false;
  const i64 limit = host.NowMs() + 5000;
  while (!got && host.NowMs() < limit) {
    ASSERT_EQ(discovery.Poll(reply, got), kLinkOk);
    if (!got) host.Pump(host.NowMs() + 20);
  }
  // The thread uses boardFd until it returns, so it is joined before the close; its 5000 ms poll
  // limit keeps the join from hanging when no request comes.
  board.join();
  ::close(boardFd);
  ASSERT_TRUE(got);
  EXPECT_EQ(reply.name, "loop");
  EXPECT_EQ(reply.address, "127.0.0.1");
  EXPECT_EQ(reply.port, "4244");
}

}  // namespace

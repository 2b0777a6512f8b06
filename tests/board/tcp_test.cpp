// The board over loopback TCP and UDP: the challenge, one peer at a time, the
// memory of the BIOS monitor through the XPC window, and discovery.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/packets.h"
#include "sim/board_discovery.h"
#include "tests/board/board_peer.h"

namespace {

// Port 0 leaves the choice to the system, so the tests ask the server for the number it got.
BoardServerOptions TcpBoard() {
  BoardServerOptions options;
  options.tcpPort = 0;
  return options;
}

// Connects and takes the session past the challenge. Sixteen zero bytes are enough because
// TcpBoard sets no verifier. The result is null when the connection fails, so callers check it
// before use.
std::unique_ptr<BoardPeer> Answered(RunningBoard& board) {
  auto peer = BoardPeer::ConnectTcp(board.server().TcpPort());
  if (!peer) return nullptr;
  Packet challenge = peer->Expect(kDebugPacket, kDbgChallenge);
  EXPECT_EQ(challenge.data.size(), 17u);
  peer->Send(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(16, 0));
  peer->Request(kDebugPacket, kDbgChallengeCommand, {kChallengeCommandValue});
  return peer;
}

TEST(BoardTcp, WithoutPassPhraseAnyAnswerOpensTheMonitor) {
  RunningBoard board(TcpBoard());
  auto peer = Answered(board);
  ASSERT_NE(peer, nullptr);
  peer->Request(kSystemPacket, kSysPoll);
  peer->Request(kDebugPacket, kDbgPoll);
  // Packets the board does not know are refused with their type and subtype.
  const std::vector<u8> unknown[] = {{2, 1}, {kSystemPacket, 7}, {kDebugPacket, 4}, {kDebugPacket, kDbgStopped}};
  peer->Send(kSystemPacket, kSysStartMode, {kStartModeOne});
  // kDbgStopped is among these because it is a packet the board sends, not one it takes.
  for (const std::vector<u8>& packet : unknown) {
    peer->Send(packet[0], packet[1]);
    EXPECT_EQ(peer->Expect(kSystemPacket, kSysNak).data, (std::vector<u8>{kBoardNakUnknown, packet[0], packet[1]}));
  }
}

// The verifier turns down whatever it is given. The first pass sends an answer, the second an
// ordinary poll in its place, and both must end in a text packet followed by the close.
TEST(BoardTcp, ARefusedAnswerOrAnotherPacketFirstEndsTheSession) {
  BoardServerOptions options = TcpBoard();
  options.verifier = [](const Challenge&, std::span<const u8>) { return false; };
  RunningBoard board(options);
  for (bool answer : {true, false}) {
    auto peer = BoardPeer::ConnectTcp(board.server().TcpPort());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->Expect(kDebugPacket, kDbgChallenge).data.at(0), 1) << "mode 1: a pass phrase is needed";
    if (answer) {
      peer->Send(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(16, 0xA5));
    } else {
      peer->Send(kSystemPacket, kSysPoll);
    }
    Packet text = peer->Expect(kSystemPacket, kSysTargetText);
    // Four bytes precede the text, so 5 is the least with its terminating zero. A text of 10
    // characters makes 15 bytes of data and a size field of 11.
    ASSERT_GE(text.data.size(), 5u);
    EXPECT_EQ(GetU16(text.data, 2), text.data.size() - 4) << "the size counts the terminating zero";
    EXPECT_EQ(text.data.back(), 0);
    EXPECT_TRUE(peer->Closed());
  }
}

TEST(BoardTcp, ThePassPhraseAnswerOpensTheMonitorAndAnotherDoesNot) {
  BoardServerOptions options = TcpBoard();
  const char phrase[] = "secret";
  // The length 6 leaves out the zero that ends the array, so the digest covers just the letters.
  options.verifier = PassPhraseVerifier(PassPhraseDigest(std::span<const char>(phrase, 6)));
  RunningBoard board(options);
  // The second phrase differs in the case of its last letter alone, so a comparison that ignored
  // case would fail here.
  for (const char* typed : {"secret", "secreT"}) {
    auto peer = BoardPeer::ConnectTcp(board.server().TcpPort());
    ASSERT_NE(peer, nullptr);
    Packet challenge = peer->Expect(kDebugPacket, kDbgChallenge);
    Md5Digest digest = PassPhraseDigest(std::span<const char>(typed, 6));
    Md5Digest answer{};
    // The answer is worked out from the challenge just received, so it has to be computed afresh
    // for each connection.
    ASSERT_EQ(AnswerChallengeData(challenge.data, &digest, answer), ChallengeStatus::kAnswered);
    peer->Send(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(answer.begin(), answer.end()));
    // Building a string compares the characters; two plain pointers would compare addresses.
    if (typed == std::string(phrase)) {
      peer->Request(kDebugPacket, kDbgChallengeCommand, {kChallengeCommandValue});
      peer->Request(kSystemPacket, kSysPoll);
    } else {
      peer->Expect(kSystemPacket, kSysTargetText);
      EXPECT_TRUE(peer->Closed());
    }
  }
}

TEST(BoardTcp, ABadFrameEndsTheSessionAndASecondPeerIsTurnedAway) {
  RunningBoard board(TcpBoard());
  {
    auto peer = Answered(board);
    ASSERT_NE(peer, nullptr);
    // The connection itself succeeds, so the second peer is turned away by a close and not by a
    // refused connect. The text that the first peer gets below shows that its session outlived
    // this.
    auto second = BoardPeer::ConnectTcp(board.server().TcpPort());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Closed());
    // A header whose check is wrong.
    peer->WriteRaw({0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    peer->Expect(kSystemPacket, kSysTargetText);
    EXPECT_TRUE(peer->Closed());
  }
  // Leaving the block released both peers; a new one must now get through the whole challenge
  // again.
  auto again = Answered(board);
  ASSERT_NE(again, nullptr);
  again->Request(kSystemPacket, kSysPoll);
}

// A damaged frame with nothing after it (the peer waits for its answer): the
// board says why and closes at once.
TEST(BoardTcp, ADamagedFrameClosesTheSessionWithoutAByteAfterIt) {
  RunningBoard board(TcpBoard());
  // The offsets fit a frame with one data byte, which sits at 8 behind the header; data of another
  // size would move the check word.
  const struct {
    const char* name;
    std::size_t at;  // the byte turned wrong
  } cases[] = {{"header check", 7}, {"declared length", 4}, {"data", 8}, {"check word", 10}};
  for (const auto& c : cases) {
    auto peer = Answered(board);
    ASSERT_NE(peer, nullptr);
    std::vector<u8> frame;
    ASSERT_EQ(BuildFrame(FrameKind::kTcp, kSystemPacket, kSysPoll, std::vector<u8>{1}, frame), 0);
    // Flipping one bit changes the byte whatever it held. In the length it makes the number
    // larger, so the board has to close on the header check and not wait for data that will not
    // come.
    frame[c.at] ^= 0x40;
    peer->WriteRaw(frame);
    const Packet text = peer->Expect(kSystemPacket, kSysTargetText);
    EXPECT_NE(std::string(text.data.begin(), text.data.end()).find("damaged frame"), std::string::npos) << c.name;
    EXPECT_TRUE(peer->Closed()) << c.name;
  }
}

// Sends kind, count and four address bytes. The answer repeats count and address without the kind;
// these 6 bytes are checked and cut off. Use it for reads the board accepts, since a shorter
// answer has no 6 bytes to take.
std::vector<u8> Read(BoardPeer& peer, u8 kind, u16 count, const std::vector<u8>& address) {
  Packet p = peer.Request(kSystemPacket, kSysReadMemory, Cat(Cat({kind}, U16(count)), address));
  EXPECT_EQ(std::vector<u8>(p.data.begin(), p.data.begin() + 6),
            Cat(U16(count), address)) << "the 6 bytes before the data";
  return std::vector<u8>(p.data.begin() + 6, p.data.end());
}

TEST(BoardTcp, MemoryAcrossTheXpcWindow) {
  RunningBoard board(TcpBoard());
  auto peer = Answered(board);
  ASSERT_NE(peer, nullptr);
  peer->Send(kSystemPacket, kSysStartMode, {kStartModeOne});
  std::vector<u8> bytes(256);
  // As 7 is odd, the 256 values are all different, so a shifted or swapped half shows in the
  // comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i * 7 + 1);
  // 256 bytes at physical 1EF80, written through the window page 10h.
  std::vector<u8> head = Cat(Cat({kAddressLogicalXpc}, U16(128)), {0x80, 0xEF, 0x10, 0x10});
  // The page counts in steps of 1000h: offset EF80 with page 10h gives EF80 + 10000 = 1EF80.
  peer->Request(kSystemPacket, kSysWriteMemory, Cat(head, std::vector<u8>(bytes.begin(), bytes.begin() + 128)));
  // The second half starts where the first ended, 1EF80 + 80h = 1F000, but is reached through the
  // next page: E000 + 11000 = 1F000.
  head = Cat(Cat({kAddressLogicalXpc}, U16(128)), {0x00, 0xE0, 0x11, 0x11});
  peer->Request(kSystemPacket, kSysWriteMemory, Cat(head, std::vector<u8>(bytes.begin() + 128, bytes.end())));
  // Reading back by physical address checks the translation itself; reading through the window
  // could hide an error made the same way both times.
  std::vector<u8> physical = Read(*peer, kAddressPhysical, 128, U32(0x1EF80));
  std::vector<u8> rest = Read(*peer, kAddressPhysical, 128, U32(0x1F000));
  EXPECT_EQ(Cat(physical, rest), bytes);
  // Root addresses below the window map one to one; kind 3 ignores the page.
  EXPECT_EQ(Read(*peer, kAddressLogicalRoot, 4, {0x80, 0xEF, 0x10, 0x10}).size(), 4u);
  peer->Request(kSystemPacket, kSysWriteMemory, Cat(Cat({kAddressPhysical}, U16(2)), Cat(U32(0x3000), {0xAB, 0xCD})));
  EXPECT_EQ(Read(*peer, kAddressLogicalRoot, 2, {0x00, 0x30, 0x00, 0x00}), (std::vector<u8>{0xAB, 0xCD}));
  // 3000 lies below the window, so the page bytes 55 55 must make no difference even for the XPC
  // kind.
  EXPECT_EQ(Read(*peer, kAddressLogicalXpc, 2, {0x00, 0x30, 0x55, 0x55}), (std::vector<u8>{0xAB, 0xCD}));
  // More than 128 bytes, a count that disagrees with the data, an unknown kind: refused.
  peer->Send(kSystemPacket, kSysReadMemory, Cat(Cat({kAddressPhysical}, U16(129)), U32(0)));
  peer->Expect(kSystemPacket, kSysReadMemory | kSubtypeRefused);
  peer->Send(kSystemPacket, kSysWriteMemory, Cat(Cat({kAddressPhysical}, U16(3)), Cat(U32(0), {1, 2})));
  peer->Expect(kSystemPacket, kSysWriteMemory | kSubtypeRefused);
  peer->Send(kSystemPacket, kSysReadMemory, Cat(Cat({2}, U16(1)), U32(0)));
  peer->Expect(kSystemPacket, kSysReadMemory | kSubtypeRefused);
}

TEST(BoardTcp, NetworkLoaderTakesThePilotAtItsAddress) {
  RunningBoard board(TcpBoard());
  auto peer = Answered(board);
  ASSERT_NE(peer, nullptr);
  peer->Send(kDebugPacket, kDbgNetColdLoader, Cat(U16(3), {0x80, 0x24, 0x80}));
  std::vector<u8> header = Cat(Cat(U32(57600), U16(7)), Cat(Cat(U32(0x4000), U16(3)), {0x47, 0}));
  peer->Request(kDebugPacket, kDbgNetPilotHeader, header);
  // Three bytes, as the header announced; finding them at 4000h shows that the board took the
  // address from the header.
  peer->Request(kDebugPacket, kDbgNetPilotData, Cat(Cat(U32(57600), U16(3)), {0xCC, 0x11, 0x22}));
  EXPECT_EQ(Read(*peer, kAddressPhysical, 3, U32(0x4000)), (std::vector<u8>{0xCC, 0x11, 0x22}));
  peer->Request(kDebugPacket, kDbgNetBaud, U32(115200));
}

// Binds to loopback with port 0 and asks the system which port it chose, returned in host byte
// order. The caller owns the descriptor and closes it.
int UdpSocket(u16* port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
  getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
  *port = ntohs(at.sin_port);
  return fd;
}

TEST(BoardDiscovery, AnswersARequestAtTheReplyPort) {
  u16 replyPort = 0;
  // The receiver is bound before the board starts because its port goes into the board's options.
  int receiver = UdpSocket(&replyPort);
  BoardServerOptions options = TcpBoard();
  options.udpPort = 0;
  options.udpReplyPort = replyPort;
  options.name = "qb1";
  RunningBoard board(options);

  std::vector<u8> request(kDiscoveryRequestSize, 0);
  const char start[] = "\x01\x00\x00\x01myname";
  // sizeof is needed because the text holds zeros: it copies 4 + 6 characters and the final zero,
  // 11 bytes, where a string copy would stop after the first byte.
  std::copy(start, start + sizeof start, request.begin());
  u16 senderPort = 0;
  // The request leaves from a different socket, so a reply at the receiver shows that the board
  // uses the configured port and not the sender's.
  int sender = UdpSocket(&senderPort);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(board.server().UdpPort());
  ASSERT_EQ(sendto(sender, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(request.size()));
  pollfd p{receiver, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, kPeerWaitMs), 1);
  std::vector<u8> reply(200);
  ssize_t n = recv(receiver, reply.data(), reply.size(), 0);
  ASSERT_EQ(n, static_cast<ssize_t>(kDiscoveryReplySize));
  EXPECT_EQ(GetU16(reply, 2), 2) << "waiting: no program started";
  EXPECT_STREQ(reinterpret_cast<const char*>(&reply[4]), "qb1");
  // The name field takes 40 bytes from offset 4, so the address follows at 44.
  EXPECT_EQ(std::vector<u8>(reply.begin() + 44, reply.begin() + 48), (std::vector<u8>{127, 0, 0, 1}));
  EXPECT_EQ(GetU16(reply, 54), board.server().TcpPort());
  close(sender);
  close(receiver);
}

TEST(BoardDiscovery, OnlyTheRequestGetsAReplyAndTheNameStaysTerminated) {
  DiscoveryIdentity identity;
  identity.name = std::string(60, 'n');
  std::vector<u8> request(kDiscoveryRequestSize, 0);
  request[0] = 1;
  request[3] = 1;
  auto reply = DiscoveryReply(request, identity);
  ASSERT_TRUE(reply.has_value());
  // Of the 60 letters 39 fit: the field's last byte, 4 + 39 = 43, must stay zero.
  EXPECT_EQ((*reply)[4 + 39], 0);
  EXPECT_EQ((*reply)[4 + 38], 'n');
  request[3] = 2;
  EXPECT_FALSE(DiscoveryReply(request, identity).has_value());
  // Byte 3 is put back so that the missing last byte is the one reason left for turning the
  // request down.
  request[3] = 1;
  request.pop_back();
  EXPECT_FALSE(DiscoveryReply(request, identity).has_value());
}

}  // namespace

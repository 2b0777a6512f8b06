// The link's own TCP connection against the simulated board: the challenge
// with the right and a wrong pass phrase, then requests with their answers.
#include <gtest/gtest.h>

#include "link/challenge.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/packets.h"
#include "link/serial_connection.h"
#include "link/tcp_connection.h"
#include "tests/board/board_peer.h"

namespace {

// One board serves both tries, so the session that opens also shows that a rejected phrase leaves
// the board ready for the next connection.
TEST(BoardAndLink, TheLinkOpensWithThePassPhraseAndReadsMemory) {
  BoardServerOptions options;
  options.tcpPort = 0;
  options.verifier = PassPhraseVerifier(PassPhraseDigest(std::string("secret")));
  RunningBoard board(options);
  // The two differ only in the case of one letter, so the digest must keep case: "Secret" ends at
  // the rejection, "secret" goes on to the requests.
  for (const char* typed : {"Secret", "secret"}) {
    HeadlessHost host;
    TcpConnection link(host);
    link.RegisterCatalogue({});
    link.SetTimeout(5000);
    int code = link.OpenWithChallenge({"127.0.0.1", board.server().TcpPort(), 5000},
                                      [typed]() -> std::optional<Md5Digest> { return PassPhraseDigest(std::string(typed)); });
    if (std::string(typed) != "secret") {
      EXPECT_EQ(code, kLinkErrPassPhraseRejected);
      link.Close();
      continue;
    }
    ASSERT_EQ(code, kLinkOk);
    EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkOk);
    std::vector<u8> info(kBoardInfoAnswerSize);
    std::size_t got = 0;
    EXPECT_EQ(link.Request(kSystemPacket, kSysBoardInfo, {}, info, &got), kLinkOk);
    EXPECT_EQ(got, kBoardInfoAnswerSize);
    // The same bytes serve as request data and as room for the answer; a refusal is the expected
    // result here.
    std::vector<u8> rate = U32(460800);
    EXPECT_EQ(link.Request(kSystemPacket, kSysSetBaudRate, rate, rate), kLinkErrRefused);
    link.Close();
  }
}

TEST(BoardAndLink, TheLinkBringsTheBoardUpOverThePseudoTerminal) {
  BoardServerOptions options;
  options.pty = true;
  RunningBoard board(options);
  HeadlessHost host;
  SerialConnection link(host);
  link.RegisterCatalogue({});
  link.SetTimeout(2000);
  ASSERT_EQ(link.Open({board.server().PtyPath(), 57600}, LinkMode::kRaw), kLinkOk);
  link.SetRawWaits(2000, 2000);
  ASSERT_EQ(link.WriteRaw(std::vector<u8>{0x80, 0x50, 0x40, 0x80, 0x0E, 0x20, 0x80, 0x0E, 0x30, 0x80, 0x24, 0x80}),
            kLinkOk);
  ASSERT_EQ(link.WriteRaw(std::vector<u8>{0x00, 0x40, 0x00, 0x00, 0x04, 0x00, 0x44}), kLinkOk);
  std::vector<u8> echo(1);
  // The answer, equal to the last byte just sent (0x44), is awaited before the four data bytes go
  // out.
  ASSERT_EQ(link.ReadRaw(echo), kLinkOk);
  EXPECT_EQ(echo[0], 0x44);
  ASSERT_EQ(link.WriteRaw(std::vector<u8>{0xCC, 0x11, 0x22, 0x33}), kLinkOk);
  std::vector<u8> check(2);
  ASSERT_EQ(link.ReadRaw(check), kLinkOk);
  EXPECT_EQ(check, (std::vector<u8>{0xDD, 0x33}));
  // Both check bytes must be read before this switch: a raw byte left unread would come in ahead
  // of the first framed answer.
  ASSERT_EQ(link.SetMode(LinkMode::kFramed), kLinkOk);
  EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkOk);
  std::vector<u8> read = Cat(Cat({kAddressPhysical}, U16(4)), U32(0x4000));
  std::vector<u8> reply(kMemoryReadAnswerSkip + 4);
  std::size_t got = 0;
  EXPECT_EQ(link.Request(kSystemPacket, kSysReadMemory, read, reply, &got), kLinkOk);
  // These are the four bytes sent raw above, now read back from 0x4000 by a framed request. The
  // buffer holds kMemoryReadAnswerSkip + 4 bytes, so starting at 6 leaves exactly four only while
  // that constant is 6; with another value the sizes differ and the comparison fails.
  EXPECT_EQ(std::vector<u8>(reply.begin() + 6, reply.end()), (std::vector<u8>{0xCC, 0x11, 0x22, 0x33}));
  link.Close();
}

}  // namespace

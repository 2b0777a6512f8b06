#include "link/serial_connection.h"

#include <gtest/gtest.h>

#include "board_peer.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/link_errors.h"
#include "link/packets.h"
#include "pty_peer.h"
#include "resources/message_names.h"

namespace {

SerialSettings SettingsFor(const PtyPair& pty, u32 baud = 115200) {
  SerialSettings settings;
  settings.device = pty.Path();
  settings.baud = baud;
  return settings;
}

TEST(SerialConnection, FramedRequestsOverAPseudoTerminal) {
  PtyPair pty;
  ASSERT_FALSE(pty.Path().empty());
  HeadlessHost host;
  SerialConnection link(host);
  link.RegisterCatalogue({});
  link.SetTimeout(2000);
  ASSERT_EQ(link.Open(SettingsFor(pty), LinkMode::kFramed), kLinkOk);
  // The board answers a read with the flag and escape bytes, which travel stuffed.
  BoardPeer board(pty.Board(), FrameKind::kSerial, [](const PeerPacket& p) {
    std::vector<u8> answer;
    if (p.subtype == kSysReadMemory) answer = {0, 0, 0, 0, 0, 0, 0x7E, 0x7D, 0x00, 0xFF};
    return Frame(FrameKind::kSerial, p.type, p.subtype, answer);
  });
  std::array<u8, 10> reply{};
  std::size_t length = 0;
  const std::vector<u8> read{0, 4, 0, 0x7E, 0x7D, 0, 0};
  ASSERT_EQ(link.Request(kSystemPacket, kSysReadMemory, read, reply, &length), kLinkOk);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(std::vector<u8>(reply.begin() + 6, reply.end()), (std::vector<u8>{0x7E, 0x7D, 0x00, 0xFF}));
  ASSERT_EQ(board.Received().size(), 1u);
  EXPECT_EQ(board.Received()[0].data, read);
  // Reopening with a new baud keeps the port and the framing.
  ASSERT_EQ(link.Open(SettingsFor(pty, 57600), LinkMode::kFramed), kLinkOk);
  EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkOk);
  // Raw I/O is refused while framed.
  EXPECT_EQ(link.WriteRaw(std::vector<u8>{1}), kLinkErrNotRaw);
  std::array<u8, 1> one{};
  EXPECT_EQ(link.ReadRaw(one), kLinkErrNotRaw);
}

TEST(SerialConnection, OpenFailures) {
  PtyPair pty;
  HeadlessHost host;
  SerialConnection first(host);
  ASSERT_EQ(first.Open(SettingsFor(pty), LinkMode::kRaw), kLinkOk);
  SerialConnection second(host);
  EXPECT_EQ(second.Open(SettingsFor(pty), LinkMode::kRaw), kLinkErrPortOpen) << "in use";
  SerialSettings missing;
  missing.device = "/nonexistent/tty";
  EXPECT_EQ(second.Open(missing, LinkMode::kRaw), kLinkErrPortOpen);
  first.Close();
  EXPECT_EQ(second.Open(SettingsFor(pty, 12345), LinkMode::kRaw), kLinkErrPortSettings) << "baud";
  SerialConnection notTty(host);
  SerialSettings devNull;
  devNull.device = "/dev/null";
  EXPECT_EQ(notTty.Open(devNull, LinkMode::kRaw), kLinkErrPortSettings);
}

TEST(SerialConnection, RawReadsWaitForAllBytesWithinTheirLimits) {
  PtyPair pty;
  HeadlessHost host;
  SerialConnection link(host);
  ASSERT_EQ(link.Open(SettingsFor(pty), LinkMode::kRaw), kLinkOk);
  link.SetRawWaits(30, 300);
  std::array<u8, 4> buffer{};
  EXPECT_EQ(link.ReadRaw(buffer), kLinkErrReadFailed) << "nothing sent";
  pty.Write({1, 2});
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty.Write({3, 4});
  });
  EXPECT_EQ(link.ReadRaw(buffer), kLinkOk);
  late.join();
  EXPECT_EQ(buffer, (std::array<u8, 4>{1, 2, 3, 4}));
  pty.Write({5});
  EXPECT_EQ(link.ReadRaw(buffer), kLinkErrReadFailed) << "the rest never comes";
  EXPECT_EQ(link.WriteRaw(std::vector<u8>{0x80, 0x50, 0x40}), kLinkOk);
  EXPECT_EQ(pty.Read(3), (std::vector<u8>{0x80, 0x50, 0x40}));
  EXPECT_EQ(link.ModemStatus(), -1) << "a pty has no modem lines";
  // Framed requests need the framed mode.
  link.RegisterCatalogue({});
  EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkErrNotRunning);
}

TEST(SerialConnection, BoardThatGoesAwayEndsTheLink) {
  PtyPair pty;
  HeadlessHost host;
  SerialConnection link(host);
  link.RegisterCatalogue({});
  link.SetTimeout(5000);
  ASSERT_EQ(link.Open(SettingsFor(pty), LinkMode::kFramed), kLinkOk);
  pty.CloseTerminalHold();
  pty.CloseBoard();
  // Whether the write or the reader notices first, the request fails with a
  // serial code at once instead of waiting out its time-out.
  for (int i = 0; i < 2; ++i) {
    const i64 start = host.NowMs();
    const int code = link.Request(kSystemPacket, kSysPoll, {});
    EXPECT_TRUE(code == kLinkErrReadFailed || code == kLinkErrWriteFailed) << code;
    EXPECT_LT(host.NowMs() - start, 5000);
  }
  // The port set anew (another rate, the raw mode: a load goes on so) fails
  // as a line that went away, not as settings the port rejects.
  for (LinkMode mode : {LinkMode::kRaw, LinkMode::kFramed}) {
    const int code = link.Open(SettingsFor(pty, 57600), mode);
    EXPECT_EQ(code, kLinkErrReadFailed);
    EXPECT_EQ(LinkErrorMessage(code), kMsgLinkFailed);
  }
}

}  // namespace

/*
 * Drives TargetComm over a pseudo-terminal against a scripted board and checks what comes out:
 * stdio text, status lines, message boxes, exceptions and the packets the board received.
 * StartBoard opens the link and then starts a peer whose callback turns each request into the raw
 * bytes to send back, where an empty vector means silence. Unasked packets are placed ahead of an
 * answer in the same bytes, so they are handled while the request is still waiting. The codec
 * tests at the end need no link and compare register blocks and trace texts with fixed bytes.
 */
#include "link/target_comm.h"

#include <gtest/gtest.h>

#include "board_peer.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "platform/ui_facade.h"
#include "pty_peer.h"
#include "resources/message_names.h"
#include "link/link_failure.h"
#include "support/xerr.h"

namespace {

class TargetCommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUi takes a pointer to a fixture member, so TearDown has to reset it before ui is
    // destroyed.
    SetUi(&ui);
    comm.Events().statusText = [this](const std::string& text) { status.push_back(text); };
    comm.Events().stdioOutput = [this](std::span<const u8> bytes) { stdio.append(bytes.begin(), bytes.end()); };
    settings.serial.device = pty.Path();
    // With no retries, a request the board ignores fails after about 300 ms, which keeps the
    // silent cases short.
    settings.serialTimeoutMs = 300;
    settings.serialRetries = 0;
  }
  void TearDown() override { SetUi(nullptr); }

  // The board answers with the bytes the test queues, one entry per request.
  void StartBoard(std::function<std::vector<u8>(const PeerPacket&)> respond) {
    comm.OpenTargetLink(settings, LinkMode::kFramed);
    board = std::make_unique<BoardPeer>(pty.Board(), FrameKind::kSerial, std::move(respond));
  }
  std::vector<u8> Answer(const PeerPacket& p, const std::vector<u8>& data = {}) {
    return Frame(FrameKind::kSerial, p.type, p.subtype, data);
  }

  // The order of these members matters: link is built from host and comm from link. Destruction
  // runs in reverse, so the board peer goes first, while the pty it talks through still exists.
  RecordingUi ui;
  PtyPair pty;
  HeadlessHost host;
  TargetLink link{host};
  TargetComm comm{link};
  LinkSettings settings;
  std::vector<std::string> status;
  std::string stdio;
  std::unique_ptr<BoardPeer> board;
};

TEST_F(TargetCommTest, TargetPacketsReachTheirHandlers) {
  StartBoard([this](const PeerPacket& p) {
    if (p.subtype != kSysPoll) return std::vector<u8>{};
    // Before the answer: stdio output, a refusal notice and texts.
    auto bytes = Frame(FrameKind::kSerial, kDebugPacket, kDbgStdio, {'h', 'i', 0x7E});
    // The three data bytes show up in hex and in this order in the box text checked below: reason
    // 81, type 01, subtype 95.
    const auto nak = Frame(FrameKind::kSerial, kSystemPacket, kSysNak, {0x81, 0x01, 0x95});
    const auto answer = Answer(p);
    for (const auto* part : {&nak, &answer}) bytes.insert(bytes.end(), part->begin(), part->end());
    return bytes;
  });
  comm.SendSystemPoll();
  // The acknowledgement of the stdio packet.
  EXPECT_EQ(stdio, "hi\x7E");
  // The poll can return before the board's side has read the acknowledgement, so this looks again
  // every 10 ms for up to 2 seconds. Entry 0 is the poll itself and entry 1 the acknowledgement.
  auto received = board->Received();
  for (int wait = 0; wait < 200 && received.size() < 2; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    received = board->Received();
  }
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[1].subtype, kDbgStdioAck);
  // Fixes the exact bytes on the line; the fourth is the type (01) and the fifth the subtype (95).
  EXPECT_EQ(Frame(FrameKind::kSerial, kDebugPacket, kDbgStdioAck, {}), HexBytes("7E 02 00 01 95 00 00 D0 98 3C 02"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "System Nak - reason: 81 type: 01, subtype: 95");
  EXPECT_EQ(ui.boxes[0].caption, "error");
  EXPECT_EQ(status.back(), "");
}

TEST_F(TargetCommTest, TargetTextIsBoundedAndCancelsTheRequest) {
  StartBoard([](const PeerPacket& p) {
    if (p.subtype != kSysPoll) return std::vector<u8>{};
    // The four bytes before the text end in FF 7F, which is 32767 low byte first, yet only two
    // characters follow. The box must show just those two. The poll gets no answer of its own, so
    // only the text or the time-out can end it.
    return Frame(FrameKind::kSerial, kSystemPacket, kSysTargetText, {0, 0, 0xFF, 0x7F, 'o', 'k'});
  });
  try {
    comm.SendSystemPoll();
    ADD_FAILURE() << "no error";
  } catch (const xLinkFailure& e) {
    // Not the user's cancel: the board's text ended the request, and is named.
    EXPECT_EQ(e.msgNo(), kMsgBoardBrokeOff);
    EXPECT_NE(e.detail().find("the board says \"ok\""), std::string::npos) << e.detail();
  }
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "ok");
}

TEST_F(TargetCommTest, AnOutputEqualToTheLastIsARepeatOnlyFromABoardThatRepeats) {
  bool repeats = true;
  StartBoard([&](const PeerPacket& p) {
    if (p.type == kDebugPacket && p.subtype == kDbgOptions) {
      // The first byte carries the option bits. The callback reads repeats by reference, so each
      // round's value takes effect with its RequestTargetOptions call, which therefore has to come
      // before the poll.
      return Answer(p, {static_cast<u8>(repeats ? kOptionRepeatsOutput : 0), 8, 16});
    }
    if (p.type != kSystemPacket || p.subtype != kSysPoll) return std::vector<u8>{};
    // "ab" twice, an empty packet, "ab" again, then the answer.
    std::vector<u8> bytes;
    // From a board that repeats, the second "ab" is dropped as a copy of the first. The empty
    // packet then becomes the last output, so the third "ab" counts as new and the result is
    // "abab". Without the option all three are kept.
    for (const std::vector<u8>& out : {std::vector<u8>{'a', 'b'}, std::vector<u8>{'a', 'b'}, std::vector<u8>{},
                                       std::vector<u8>{'a', 'b'}}) {
      const auto frame = Frame(FrameKind::kSerial, kDebugPacket, kDbgStdio, out);
      bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    const auto answer = Answer(p);
    bytes.insert(bytes.end(), answer.begin(), answer.end());
    return bytes;
  });
  std::size_t acknowledged = 0;
  for (const bool repeating : {true, false}) {
    repeats = repeating;
    stdio.clear();
    u8 bits = 0, watches = 0, breakpoints = 0;
    comm.RequestTargetOptions(bits, watches, breakpoints);
    comm.SendSystemPoll();
    EXPECT_EQ(stdio, repeating ? "abab" : "ababab") << "repeats: " << repeating;
    // Every packet is acknowledged, a repeat too.
    acknowledged += 4;
    // Received() still holds the first round's packets, so the expected total is 4 and then 8, and
    // each pass counts again from zero.
    std::size_t acks = 0;
    for (int wait = 0; wait < 200 && acks < acknowledged; ++wait) {
      acks = 0;
      for (const PeerPacket& p : board->Received()) acks += p.subtype == kDbgStdioAck;
      if (acks < acknowledged) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(acks, acknowledged);
  }
}

TEST_F(TargetCommTest, FailuresBecomeNumberedErrors) {
  StartBoard([this](const PeerPacket& p) {
    // Three behaviours in one board: the baud change is refused by setting kSubtypeRefused in the
    // subtype, the watch run is acknowledged without any results, and the rest meets silence.
    if (p.subtype == kSysSetBaudRate) return Frame(FrameKind::kSerial, p.type, p.subtype | kSubtypeRefused, {});
    if (p.subtype == kDbgEvaluateWatches) return Answer(p);
    return std::vector<u8>{};
  });
  try {
    comm.ReadTargetRegisters();
    ADD_FAILURE() << "no error";
  } catch (const xTCErr& e) {
    EXPECT_EQ(e.msgNo(), kMsgNoAnswer);
  }
  EXPECT_EQ(status.back(), "Communication error");
  // A refusal comes back as false, while the silence above was thrown as an exception.
  EXPECT_FALSE(comm.SetTargetBaudRate(460800));
  // A second run before the results arrive sends nothing.
  comm.SendRunWatches();
  comm.SendRunWatches();
  int runs = 0;
  for (const PeerPacket& p : board->Received()) runs += p.type == kDebugPacket && p.subtype == kDbgEvaluateWatches;
  EXPECT_EQ(runs, 1);
  comm.ReportLinkError(kLinkNoWatchSupport);
  // One box in all, so neither the time-out nor the refused baud rate may have opened one of its
  // own.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "error");
}

TEST(TargetCommCodec, RegisterBlock) {
  // 27 bytes, with register pairs low byte first: 34 12 gives sp 0x1234. The pc is put together
  // from two places, 05 at offset 2 and 2F in the last byte, giving 0x052F00. The 01 at offset 24
  // is ip.
  const auto data = HexBytes("34 12 05 00 11 11 22 22 33 33 44 44 41 12 CC BB EE DD 02 01 04 03 06 05 01 00 2F");
  RegisterRecord r;
  u8 ip = 0;
  ASSERT_TRUE(DecodeRegisters(data, r, ip));
  EXPECT_EQ(r.sp, 0x1234);
  EXPECT_EQ(r.pc, 0x052F00u);
  EXPECT_EQ(ip, 1);
  EXPECT_EQ(r.af, 0x1241);
  EXPECT_EQ(r.bc, 0xBBCC);
  EXPECT_EQ(r.de, 0xDDEE);
  EXPECT_EQ(r.hl, 0x0102);
  EXPECT_EQ(r.ix, 0x0304);
  EXPECT_EQ(r.iy, 0x0506);
  EXPECT_EQ(r.afAlt, 0x1111);
  EXPECT_EQ(r.hlAlt, 0x4444);
  const auto back = EncodeRegisters(r, r, ip);
  // Encoding unchanged registers must give back the same 27 bytes, so a read followed by a write
  // alters nothing.
  EXPECT_EQ(std::vector<u8>(back.begin(), back.end()), data);
  // One byte short of a full block is rejected.
  EXPECT_FALSE(DecodeRegisters(std::span<const u8>(data.data(), 26), r, ip));
}

TEST(TargetCommCodec, TraceTexts) {
  const auto poll = Frame(FrameKind::kSerial, 0, 1, {});
  EXPECT_EQ(FormatSentTrace(poll, {14, 5, 9, 250}),
            "\r\nSending 11 bytes: (14:05:09:250)\r\n7e 02 00 00 01 00 00 0f 03 36 15 \r\n");
  FrameDecoder decoder(FrameKind::kTcp);
  std::string text;
  decoder.Feed(Frame(FrameKind::kTcp, 0, 1, {}), [&](FrameEvent, const DecodedFrame& frame) {
    text = FormatReceivedTrace(frame, {1, 2, 3, 4});
  });
  // The 11 bytes split into a header of 9, an empty body and a footer of 2. Each time field is
  // padded to two digits, the last one too, so 4 prints as 04 while 250 above keeps its three.
  EXPECT_EQ(text,
            "\r\nPacket received (01:02:03:04)\r\n[H:009]: 7e 02 00 00 01 00 00 0f 03 \r\n[B:000]: \r\n[F:002]: 36 15 \r\n");
}

}  // namespace

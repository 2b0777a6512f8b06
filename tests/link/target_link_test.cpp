/*
 * Runs TargetLink against a simulated board on a pseudo-terminal and checks both the requests on
 * the line and the bytes that end up in memory. OpenFramed opens the link and then starts a peer
 * that passes each packet to MemoryBoard, and RequestsOf picks the recorded requests of one
 * subtype for comparison. Tests about refusal, silence or closing open the link themselves, with a
 * peer of their own or none. The last test needs no link and checks how an id block is sealed and
 * verified.
 */
#include "link/target_link.h"

#include <gtest/gtest.h>

#include "board_peer.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/packets.h"
#include "pty_peer.h"
#include "tests/platform/temp_dir.h"

namespace {

LinkSettings SerialLink(const PtyPair& pty) {
  LinkSettings settings;
  settings.serial.device = pty.Path();
  settings.serialTimeoutMs = 2000;
  settings.serialRetries = 0;
  settings.ethernetTimeoutMs = 2000;
  return settings;
}

// A board that keeps memory: reads answer 6 header bytes then the bytes asked
// for; writes store them. Physical addresses only.
struct MemoryBoard {
  // 1 MB, the same range as the 0xFFFFF mask in Respond, so an address past the end wraps to the
  // start.
  std::vector<u8> memory = std::vector<u8>(0x100000, 0);
  int shortBy = 0;
  // Each read's answer comes after a late copy of the read's before.
  bool lateCopyFirst = false;
  std::vector<u8> lastRead;
  // A request carries its count in bytes 1 and 2 and its address in bytes 3 to 5, low byte first;
  // data to write starts at byte 7. For example, 00 2C 00 45 24 01 00 asks for 44 bytes at
  // 0x12445.
  std::vector<u8> Respond(const PeerPacket& p) {
    if (p.type == kSystemPacket && p.subtype == kSysReadMemory) {
      const std::size_t count = p.data[1] | (p.data[2] << 8);
      // The head of the answer is the request without its first byte, so it repeats the count and
      // address and tells which read it belongs to.
      std::vector<u8> answer(p.data.begin() + 1, p.data.end() - 0);
      answer.resize(6);
      const u32 address = p.data[3] | (p.data[4] << 8) | (p.data[5] << 16);
      // shortBy leaves off the last bytes while the head still names the full count.
      for (std::size_t i = 0; i < count - shortBy; ++i) answer.push_back(memory[(address + i) & 0xFFFFF]);
      // The first read has no earlier answer, so lastRead is empty and nothing is sent ahead of
      // it.
      std::vector<u8> frames = lateCopyFirst ? lastRead : std::vector<u8>();
      lastRead = Frame(FrameKind::kSerial, p.type, p.subtype, answer);
      frames.insert(frames.end(), lastRead.begin(), lastRead.end());
      return frames;
    }
    if (p.type == kSystemPacket && p.subtype == kSysWriteMemory) {
      const std::size_t count = p.data[1] | (p.data[2] << 8);
      const u32 address = p.data[3] | (p.data[4] << 8) | (p.data[5] << 16);
      for (std::size_t i = 0; i < count; ++i) memory[(address + i) & 0xFFFFF] = p.data[7 + i];
    }
    // Writes and all other requests are acknowledged with an empty packet of the same type and
    // subtype.
    return Frame(FrameKind::kSerial, p.type, p.subtype, {});
  }
};

class TargetLinkTest : public ::testing::Test {
 protected:
  void OpenFramed() {
    ASSERT_EQ(link.Open(SerialLink(pty), LinkMode::kFramed), kLinkOk);
    peer = std::make_unique<BoardPeer>(pty.Board(), FrameKind::kSerial,
                                       [this](const PeerPacket& p) { return board.Respond(p); });
  }
  std::vector<std::vector<u8>> RequestsOf(u8 subtype) {
    std::vector<std::vector<u8>> out;
    for (const PeerPacket& p : peer->Received()) {
      if (p.type == kSystemPacket && p.subtype == subtype) out.push_back(p.data);
    }
    return out;
  }

  // peer is declared last and so destroyed first, while the board its callback uses and the pty
  // are still there.
  PtyPair pty;
  HeadlessHost host;
  TargetLink link{host};
  MemoryBoard board;
  std::unique_ptr<BoardPeer> peer;
};

TEST_F(TargetLinkTest, MemoryReadsInChunksAcrossTheWindow) {
  OpenFramed();
  // 300 bytes go out as reads of 128, 128 and 44 bytes, at 0x12345, 0x123C5 and 0x12445.
  for (u32 i = 0; i < 300; ++i) board.memory[0x12345 + i] = static_cast<u8>(i * 7);
  std::vector<u8> buffer(300);
  ASSERT_EQ(link.ReadMemory(0x12345, buffer), kLinkOk);
  for (u32 i = 0; i < 300; ++i) ASSERT_EQ(buffer[i], static_cast<u8>(i * 7)) << i;
  std::vector<u8> window(256);
  // The first 128 bytes end at 0xF000. The next read goes back to 0xE000 and raises 0x10 to 0x11,
  // one step of 0x1000, so the bytes stay contiguous: 0x10000 + 0xEF80 + 0x80 equals 0x11000 +
  // 0xE000. Only the requests are compared, since the board takes plain addresses.
  ASSERT_EQ(link.ReadMemoryAt(0x10, 0xEF80, window), kLinkOk);
  const auto reads = RequestsOf(kSysReadMemory);
  ASSERT_EQ(reads.size(), 5u);
  EXPECT_EQ(reads[0], HexBytes("00 80 00 45 23 01 00"));
  EXPECT_EQ(reads[1], HexBytes("00 80 00 C5 23 01 00"));
  EXPECT_EQ(reads[2], HexBytes("00 2C 00 45 24 01 00"));
  EXPECT_EQ(reads[3], HexBytes("01 80 00 80 EF 10 10"));
  EXPECT_EQ(reads[4], HexBytes("01 80 00 00 E0 11 11"));
  // An answer without all the bytes is not taken for them.
  board.shortBy = 1;
  EXPECT_EQ(link.ReadMemory(0, buffer), kLinkErrAnswerShort);
}

// The answer of a read sent again, or doubled on the line, that comes after
// its read was answered is not taken for the next read's bytes: the head of
// a read's answer names the read.
TEST_F(TargetLinkTest, ALateAnswerOfAnotherReadIsNotTakenForThisOne) {
  OpenFramed();
  // The three reads are equally long, so only the address in the head tells their answers apart.
  // The pattern exposes a mix-up: the chunk at 0x2080 starts with 128, the one at 0x2000 with 0.
  for (u32 i = 0; i < 384; ++i) board.memory[0x2000 + i] = static_cast<u8>(i * 3);
  board.lateCopyFirst = true;
  std::vector<u8> buffer(384);
  ASSERT_EQ(link.ReadMemory(0x2000, buffer), kLinkOk);
  for (u32 i = 0; i < 384; ++i) ASSERT_EQ(buffer[i], static_cast<u8>(i * 3)) << i;
  // Still one request for each chunk: a late copy is passed over without asking again.
  EXPECT_EQ(RequestsOf(kSysReadMemory).size(), 3u);
}

TEST_F(TargetLinkTest, DebugTagAndWrites) {
  OpenFramed();
  ASSERT_EQ(link.WriteDebugTag(0x1234, 0x1002 + 0x80000), kLinkOk);
  // The tag is stored low byte first at 0x7EFFD, which is 0x2005 below the address passed,
  // 0x81002.
  EXPECT_EQ(board.memory[0x7EFFD], 0x34);
  EXPECT_EQ(board.memory[0x7EFFE], 0x12);
  u16 tag = 0;
  ASSERT_EQ(link.ReadDebugTag(tag, 0x1002 + 0x80000), kLinkOk);
  EXPECT_EQ(tag, 0x1234);
  // One byte more than fits in a packet beside the request head.
  EXPECT_EQ(link.WriteMemory(0, std::vector<u8>(kMaxSendDataLength - kMemoryRequestSize + 1)), kLinkErrTooLarge);
}

TEST_F(TargetLinkTest, DownloadCountsEveryAcknowledgement) {
  TempDir dir;
  std::string image(1000, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i);
  WriteBytes(dir / "image.bin", image);
  OpenFramed();
  std::vector<std::string> progress;
  // 1000 bytes make 8 chunks, seven of 128 and one of 104. The callback turns down the one at
  // offset 0, so 7 writes go out and the progress text counts to 7.
  ASSERT_EQ(link.DownloadFile(dir / "image.bin", 0, 0x80000, 1000, [](u32 offset) { return offset != 0; }, 0,
                              [&](const std::string& text) { progress.push_back(text); }),
            kLinkOk);
  const auto writes = RequestsOf(kSysWriteMemory);
  ASSERT_EQ(writes.size(), 7u);
  EXPECT_EQ(writes[0].size(), 7u + 128);
  EXPECT_EQ(writes[6].size(), 7u + 104);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "7 of 7 packets acknowledged");
  for (u32 i = 128; i < 1000; ++i) ASSERT_EQ(board.memory[0x80000 + i], static_cast<u8>(i)) << i;
  // Offset 1 is checked because the image holds 1 there; at offset 0 the image is 0 too and would
  // prove nothing.
  EXPECT_EQ(board.memory[0x80000 + 1], 0) << "the refused chunk is not sent";
  // Afterwards writes wait for their answers again.
  const PacketHandler entry = link.Current()->GetHandler(kSystemPacket, kSysWriteMemory);
  EXPECT_TRUE(entry.wait);
  EXPECT_TRUE(entry.awaited);
  EXPECT_EQ(link.DownloadFile(dir / "missing.bin", 0, 0, 10, {}, 0, {}), kLinkErrFileOpen);
  EXPECT_EQ(link.DownloadFile(dir / "image.bin", 0, 0, 1001, {}, 0, {}), kLinkErrFileOpen) << "file too short";
}

TEST_F(TargetLinkTest, DownloadFailsOnRefusalAndSilence) {
  TempDir dir;
  WriteBytes(dir / "image.bin", std::string(300, 'x'));
  LinkSettings settings = SerialLink(pty);
  settings.serialTimeoutMs = 1000;
  settings.serialRetries = 0;
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  int writes = 0;
  BoardPeer refusing(pty.Board(), FrameKind::kSerial, [&](const PeerPacket& p) {
    if (p.subtype != kSysWriteMemory) return std::vector<u8>{};
    ++writes;
    // The counter runs on across both downloads. The refusal of write 2 ends the first one, so
    // write 3 opens the second and is answered, and write 4, its second chunk at 0x80, meets
    // silence. That is the write the failure text names.
    if (writes == 2) return Frame(FrameKind::kSerial, p.type, p.subtype | kSubtypeRefused, {});
    if (writes >= 4) return std::vector<u8>{};  // the second download is not answered
    return Frame(FrameKind::kSerial, p.type, p.subtype, {});
  });
  EXPECT_EQ(link.DownloadFile(dir / "image.bin", 0, 0, 300, {}, 0, {}), kLinkErrRefused);
  const i64 start = host.NowMs();
  EXPECT_EQ(link.DownloadFile(dir / "image.bin", 0, 0, 300, {}, 0, {}), kLinkErrNoAnswer);
  // The write not answered waited its own time-out, not one for every write,
  // and is named.
  EXPECT_GE(host.NowMs() - start, 1000);
  EXPECT_LT(host.NowMs() - start, 2500);
  EXPECT_NE(link.FailureDetail().find("write 2 of 3 (128 bytes at 00080): no answer within 1 s"), std::string::npos)
      << link.FailureDetail();
}

TEST_F(TargetLinkTest, OpenReusesAnUnchangedConnection) {
  LinkSettings settings = SerialLink(pty);
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  Connection* first = link.Current();
  // Only the time-out changes, so the same Connection object must stay and take the new value.
  // After the baud change below, the test asks only that a connection exists.
  settings.serialTimeoutMs = 700;
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  EXPECT_EQ(link.Current(), first);
  EXPECT_EQ(link.Current()->Timeout(), 700);
  settings.serial.baud = 57600;
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  EXPECT_TRUE(link.Current() != nullptr);
  EXPECT_EQ(link.Close(), kLinkOk);
  EXPECT_EQ(link.Current(), nullptr);
  // Calls without a link do nothing; a reset says there is no link.
  EXPECT_EQ(link.SystemPoll(), kLinkOk);
  EXPECT_EQ(link.ResetTarget(), kLinkErrNoLink);
}

TEST_F(TargetLinkTest, CloseDuringACallEndsTheWait) {
  LinkSettings settings = SerialLink(pty);
  settings.serialTimeoutMs = 5000;
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  int closeCode = -1;
  // No board is attached, so the poll would wait its full 5 seconds. The posted call runs inside
  // that wait: Close ends the poll but reports busy, because the connection is still in use
  // further up the stack.
  host.Post(nullptr, [&] { closeCode = link.Close(); });
  EXPECT_EQ(link.SystemPoll(), kLinkErrClosed);
  EXPECT_EQ(closeCode, kLinkErrBusy);
  EXPECT_NE(link.Current(), nullptr) << "kept until the next close";
  EXPECT_EQ(link.SystemPoll(), kLinkErrNotRunning);
  EXPECT_EQ(link.Close(), kLinkOk);
  EXPECT_EQ(link.Current(), nullptr);
}

TEST(IdBlock, CrcAndMarkers) {
  IdBlock block{};
  block[2] = 0x34;
  block[3] = 0x12;
  block[116] = 132;
  for (std::size_t i = 0; i < kIdBlockMarkers.size(); ++i) block[126 + i] = kIdBlockMarkers[i];
  SealIdBlock(block);
  // The checksum goes into bytes 124 and 125, so the fields and markers are filled in before
  // sealing.
  EXPECT_EQ(block[124], 0xDE);
  EXPECT_EQ(block[125], 0x37);
  EXPECT_TRUE(CheckIdBlock(block));
  const struct {
    std::size_t at;
    u8 value;
    bool valid;
  } changes[] = {{115, 0x77, true}, {114, 0x77, false}, {127, 0x54, false}, {0, 1, false}};
  for (const auto& c : changes) {
    IdBlock changed = block;
    changed[c.at] = c.value;
    EXPECT_EQ(CheckIdBlock(changed), c.valid) << c.at;
  }
}

}  // namespace

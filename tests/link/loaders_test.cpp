/*
 * Runs the raw-mode loaders of TargetLink against a pseudo-terminal, with the test playing the
 * board. Where a call waits for answers, a second thread reads what the link sent and replies,
 * while the test thread makes the call and compares its return code. That thread is joined before
 * the bytes it recorded are looked at, since nothing else guards them. Where the link only sends,
 * or must send nothing, the test reads the terminal itself afterwards.
 */
#include <gtest/gtest.h>

#include <thread>

#include "frame_test_util.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/target_link.h"
#include "pty_peer.h"
#include "tests/platform/temp_dir.h"

namespace {

// Adds the bytes and keeps the low eight bits, the sum used by the pilot header and the loader
// commands.
u8 Sum8(const std::vector<u8>& bytes) {
  unsigned sum = 0;
  for (u8 b : bytes) sum += b;
  return static_cast<u8>(sum);
}

std::string Text(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Opens a link in raw mode on the pseudo-terminal for each test. The members are destroyed in
// reverse order, so link goes before the host it refers to and the terminal it has open.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.serial.device = pty.Path();
    settings.rawFirstByteMs = 2000;
    ASSERT_EQ(link.Open(settings, LinkMode::kRaw), kLinkOk);
  }

  TempDir dir;
  PtyPair pty;
  HeadlessHost host;
  TargetLink link{host};
  LinkSettings settings;
};

TEST_F(LoaderTest, PilotBiosHeaderEchoAndCheck) {
  const struct {
    const char* name;
    u8 echoDelta;
    u8 checkDelta;
    int code;
  } cases[] = {{"accepted", 0, 0, kLinkOk}, {"wrong echo", 1, 0, kLinkErrPilotEcho}, {"wrong check", 0, 1, kLinkErrPilotEcho}};
  // The payload begins at CC, so the two bytes before it must not show up in what the board reads.
  WriteBytes(dir / "pilot.bin", Text(HexBytes("01 02 CC 11 22 33")));
  for (const auto& c : cases) {
    std::vector<u8> header;
    std::vector<u8> payload;
    // The board needs its own thread because SendPilotBios waits for the echo before it can
    // finish.
    std::thread board([&] {
      header = pty.Read(7);
      // A correct echo is the sum of the first six header bytes: 40 + 04 = 44, which is also the
      // seventh byte. The wrong echo case answers 45.
      pty.Write({static_cast<u8>(Sum8(std::vector<u8>(header.begin(), header.begin() + 6)) + c.echoDelta)});
      if (c.echoDelta != 0) return;
      payload = pty.Read(4);
      const u16 check = LinkChecksum(std::span<const u8>(payload), 0);
      // The check word over CC 11 22 33 is 33DD, sent as DD 33. The wrong check case sends DE 33.
      pty.Write({static_cast<u8>((check & 0xFF) + c.checkDelta), static_cast<u8>(check >> 8)});
    });
    EXPECT_EQ(link.SendPilotBios(dir / "pilot.bin", 57600), c.code) << c.name;
    board.join();
    EXPECT_EQ(header, HexBytes("00 40 00 00 04 00 44")) << c.name;
    if (c.echoDelta == 0) {
      EXPECT_EQ(payload, HexBytes("CC 11 22 33")) << c.name;
    }
  }
  EXPECT_EQ(LinkChecksum(HexBytes("11 22 33"), 0xCCCC), 0x33DD);
}

TEST_F(LoaderTest, PilotBiosPayloadStartsAtTheFirstCc) {
  std::string file(1000, '\x01');
  file[10] = '\xCC';
  WriteBytes(dir / "pilot.bin", file);
  std::vector<u8> header;
  std::vector<u8> payload;
  std::thread board([&] {
    header = pty.Read(7);
    pty.Write({header[6]});
    payload = pty.Read(990);
    const u16 check = LinkChecksum(std::span<const u8>(payload), 0);
    pty.Write({static_cast<u8>(check & 0xFF), static_cast<u8>(check >> 8)});
  });
  EXPECT_EQ(link.SendPilotBios(dir / "pilot.bin", 57600), kLinkOk);
  board.join();
  // With CC at offset 10, 990 of the 1000 bytes remain. 990 is 0x3DE, sent as DE 03, and 40 + DE +
  // 03 = 121 leaves 21 as the sum.
  EXPECT_EQ(header, HexBytes("00 40 00 00 DE 03 21"));
  EXPECT_EQ(payload.size(), 990u);
  // No payload, or no file: nothing goes out.
  WriteBytes(dir / "empty.bin", "\x01\x02");
  EXPECT_EQ(link.SendPilotBios(dir / "empty.bin", 57600), kLinkErrPilotFile);
  EXPECT_EQ(link.SendPilotBios(dir / "missing.bin", 57600), kLinkErrPilotFile);
  EXPECT_TRUE(pty.Read(1, 50).empty());
}

TEST_F(LoaderTest, ColdLoaderSendsUpToItsEndTriplet) {
  // The end triplet is 80 24 80; the AA BB CC behind it must not be sent.
  WriteBytes(dir / "cold.bin", Text(HexBytes("80 1F 11 80 24 80 AA BB CC")));
  EXPECT_EQ(link.SendColdLoader(dir / "cold.bin", 2400), kLinkOk);
  // Two triplets go out ahead of the file's own and 80 0E 30 comes just before the end triplet, 15
  // bytes in all. Asking for 100 makes the read wait its full 300 ms, so surplus bytes would be
  // seen.
  EXPECT_EQ(pty.Read(100, 300), HexBytes("80 50 40 80 0E 20 80 1F 11 80 0E 30 80 24 80"));
  // Without an end triplet, or without the file, nothing is sent.
  WriteBytes(dir / "noend.bin", Text(HexBytes("80 1F 11 80 24")));
  EXPECT_EQ(link.SendColdLoader(dir / "noend.bin", 2400), kLinkErrColdLoaderNoEnd);
  EXPECT_EQ(link.SendColdLoader(dir / "missing.bin", 2400), kLinkErrColdLoaderFile);
  EXPECT_TRUE(pty.Read(1, 50).empty());
}

TEST_F(LoaderTest, ColdLoaderWithVerifyDsrNeedsTheLineToChange) {
  settings.verifyDsr = true;
  // Open is called again to hand over the changed setting; SetUp has already opened the link
  // without it.
  ASSERT_EQ(link.Open(settings, LinkMode::kRaw), kLinkOk);
  WriteBytes(dir / "cold.bin", Text(HexBytes("80 24 80")));
  // A pseudo-terminal has no DSR line: it never changes.
  EXPECT_EQ(link.SendColdLoader(dir / "cold.bin", 2400), kLinkErrNoDsrChange);
}

// The loader's memory commands read the ID block from the top of memory.
TEST_F(LoaderTest, ReadIdBlockWithLoaderCommands) {
  IdBlock block{};
  block[2] = 0x34;
  block[3] = 0x12;
  const struct {
    const char* name;
    u32 size;
    bool markers;
    bool corrupt;
    int code;
  } cases[] = {{"good", 132, true, false, kLinkOk},
               {"no markers", 132, false, false, kLinkErrNoIdBlock},
               {"bad crc", 132, true, true, kLinkErrIdBlockCrc},
               {"size too large", 200, true, false, kLinkErrIdBlockSize}};
  for (const auto& c : cases) {
    IdBlock target = block;
    target[116] = static_cast<u8>(c.size);
    target[117] = static_cast<u8>(c.size >> 8);
    if (c.markers) {
      for (std::size_t i = 0; i < kIdMarkers.size(); ++i) target[126 + i] = kIdMarkers[i];
    }
    // The order matters: size and markers are in place before the block is sealed, and the damage
    // comes after it, so only the bad crc case has contents that do not match.
    SealIdBlock(target);
    if (c.corrupt) target[10] ^= 1;
    std::vector<std::vector<u8>> commands;
    std::thread board([&] {
      for (int n = 0; n < 2; ++n) {
        // The second read waits just 300 ms, because in the cases refused after the first answer
        // no second command comes.
        const auto command = pty.Read(6, n == 0 ? 5000 : 300);
        if (command.size() != 6) return;
        commands.push_back(command);
        // The first command asks for 16 bytes, the tail from offset 116 with the size and the
        // markers. The second asks for the whole block.
        std::vector<u8> data = n == 0 ? std::vector<u8>(target.begin() + 116, target.end())
                                      : std::vector<u8>(target.begin(), target.end());
        // An answer is 06, the data and the low byte of the data's sum.
        std::vector<u8> answer{0x06};
        answer.insert(answer.end(), data.begin(), data.end());
        answer.push_back(Sum8(data));
        pty.Write(answer);
      }
    });
    IdBlock read{};
    EXPECT_EQ(link.ReadIdBlock(read), c.code) << c.name;
    board.join();
    ASSERT_FALSE(commands.empty()) << c.name;
    // A2, the count 10, the address F1EFF0 low byte first, and the sum of these five bytes, 382,
    // cut to 82.
    EXPECT_EQ(commands[0], HexBytes("A2 10 F0 EF F1 82")) << c.name;
    if (c.code == kLinkOk || c.code == kLinkErrIdBlockCrc) {
      ASSERT_EQ(commands.size(), 2u) << c.name;
      // 84 is 132 bytes from F1EF7C, which ends at the same address as the 16 bytes at F1EFF0.
      EXPECT_EQ(commands[1], HexBytes("A2 84 7C EF F1 82")) << c.name;
    } else {
      EXPECT_EQ(commands.size(), 1u) << c.name;
    }
    if (c.code == kLinkOk) {
      EXPECT_EQ(read, target);
    }
  }
}

TEST_F(LoaderTest, LoaderCommandsRetryThenFail) {
  // A loader that never acknowledges: three tries, then the command's code.
  std::thread board([&] { pty.Read(18, 1500); });
  u8 byte = 0;
  std::array<u8, 4> buffer{};
  // A short wait lets the three unanswered tries run out quickly.
  settings.rawFirstByteMs = 30;
  ASSERT_EQ(link.Open(settings, LinkMode::kRaw), kLinkOk);
  EXPECT_EQ(link.LoaderReadMemory(0x10, 0xE000, buffer), kLinkErrLoaderCommand);
  board.join();
  std::thread wrong([&] {
    for (int i = 0; i < 3; ++i) {
      pty.Read(1, 1000);
      // The second byte should be the complement of the first, BE for 41. Sending 41 twice fails
      // each of the three tries.
      pty.Write({0x41, 0x41});
    }
  });
  EXPECT_EQ(link.LoaderReadByte(byte), kLinkErrLoaderByte);
  wrong.join();
  std::thread right([&] {
    pty.Read(1, 1000);
    pty.Write({0x41, 0xBE});
  });
  EXPECT_EQ(link.LoaderReadByte(byte), kLinkOk);
  right.join();
  EXPECT_EQ(byte, 0x41);
}

}  // namespace

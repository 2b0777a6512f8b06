// The link against the simulated board: the serial bring-up over a
// pseudo-terminal (cold loader, loader commands, pilot BIOS, baud negotiation,
// memory across the XPC window, board information, flash erase and download),
// the network open with right and wrong pass phrases, and discovery.
#include <gtest/gtest.h>

#include <thread>

#include "frame_test_util.h"
#include "link/discovery.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/target_link.h"
#include "sim/board_server.h"
#include "tests/platform/temp_dir.h"

namespace {

class SimBoard {
 public:
  explicit SimBoard(BoardServerOptions options) : server_(std::move(options)) {
    std::string error;
    opened_ = server_.Open(&error);
    EXPECT_TRUE(opened_) << error;
    if (opened_) thread_ = std::thread([this] { server_.Serve(); });
  }
  ~SimBoard() {
    server_.Stop();
    if (thread_.joinable()) thread_.join();
  }
  BoardServer& server() { return server_; }

 private:
  BoardServer server_;
  bool opened_ = false;
  std::thread thread_;
};

std::string Text(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(BoardLink, SerialBringUpAndMemory) {
  BoardServerOptions options;
  options.pty = true;
  SimBoard board(options);
  TempDir dir;
  WriteBytes(dir / "coldload.bin", Text(HexBytes("80 1F 11 80 24 80")));
  WriteBytes(dir / "pilot.bin", Text(HexBytes("01 02 CC 11 22 33")));

  HeadlessHost host;
  TargetLink link(host);
  LinkSettings settings;
  settings.serial.device = board.server().PtyPath();
  settings.serial.baud = 57600;
  settings.serialTimeoutMs = 1000;
  settings.serialRetries = 2;
  ASSERT_EQ(link.Open(settings, LinkMode::kRaw), kLinkOk);
  ASSERT_EQ(link.SendColdLoader(dir / "coldload.bin", 2400), kLinkOk);
  // The cold loader answers its memory commands: the ID block at the top of memory.
  IdBlock block{};
  ASSERT_EQ(link.ReadIdBlock(block), kLinkOk);
  EXPECT_TRUE(CheckIdBlock(block));
  ASSERT_EQ(link.SendPilotBios(dir / "pilot.bin", 57600), kLinkOk);

  // Framed at the pilot rate, then the fastest rate the board takes.
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  u32 accepted = 0;
  for (u32 rate = 460800; rate > settings.serial.baud && accepted == 0; rate >>= 1) {
    const int code = link.SetBaudRate(rate);
    if (code == kLinkOk) accepted = rate;
    else EXPECT_EQ(code, kLinkErrRefused) << rate;
  }
  ASSERT_NE(accepted, 0u);
  settings.serial.baud = accepted;
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  ASSERT_EQ(link.SystemPoll(), kLinkOk);

  // Memory: a write read back through the XPC window, and the debug tag.
  std::vector<u8> pattern(256);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<u8>(i * 13 + 7);
  ASSERT_EQ(link.WriteMemory(0x1EF80, pattern), kLinkOk);
  std::vector<u8> back(256);
  ASSERT_EQ(link.ReadMemoryAt(0x10, 0xEF80, back), kLinkOk);
  EXPECT_EQ(back, pattern);
  ASSERT_EQ(link.WriteDebugTag(0x4321, 0x1002 + 0x80000), kLinkOk);
  u16 tag = 0;
  ASSERT_EQ(link.ReadDebugTag(tag, 0x1002 + 0x80000), kLinkOk);
  EXPECT_EQ(tag, 0x4321);

  BoardInfoAnswer info;
  ASSERT_EQ(link.ReadBoardInfo(info), kLinkOk);
  EXPECT_TRUE(CheckIdBlock(info.idBlock));
  EXPECT_EQ(info.idBlock, block);

  // Flash: erase, then a download whose bytes are read back.
  std::string image(1000, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
  WriteBytes(dir / "image.bin", image);
  ASSERT_EQ(link.EraseFlash(0x80000 + 0x1000), kLinkOk);
  std::string progress;
  ASSERT_EQ(link.DownloadFile(dir / "image.bin", 0, 0x80000, 1000, {}, 0,
                              [&](const std::string& text) { progress = text; }),
            kLinkOk);
  EXPECT_EQ(progress, "8 of 8 packets acknowledged");
  std::vector<u8> flash(1000);
  ASSERT_EQ(link.ReadMemory(0x80000, flash), kLinkOk);
  EXPECT_EQ(Text(flash), image);
}

TEST(BoardLink, NetworkOpenWithPassPhrases) {
  const Md5Digest secret = PassPhraseDigest(std::string("secret"));
  BoardServerOptions options;
  options.tcpPort = 0;
  options.verifier = [secret](const Challenge& challenge, std::span<const u8> answer) {
    if (answer.size() != kMd5Size) return false;
    Md5Digest got{};
    std::copy(answer.begin(), answer.end(), got.begin());
    return DigestsEqual(got, ChallengeResponse(challenge, secret));
  };
  SimBoard board(options);
  const struct {
    const char* phrase;
    int code;
  } cases[] = {{"secret", kLinkOk}, {"wrong", kLinkErrPassPhraseRejected}, {"secret", kLinkOk}};
  for (const auto& c : cases) {
    HeadlessHost host;
    TargetLink link(host);
    LinkSettings settings;
    settings.useTcp = true;
    settings.tcp = {"127.0.0.1", board.server().TcpPort(), 5000};
    settings.ethernetTimeoutMs = 3000;
    // The board serves one peer at a time: until it has seen the last one go,
    // it drops a new connection before its challenge.
    int code = kLinkErrPeerClosed;
    for (int attempt = 0; attempt < 50 && code == kLinkErrPeerClosed; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      code = link.Open(settings, LinkMode::kFramed, [&]() -> std::optional<Md5Digest> {
        return PassPhraseDigest(std::string(c.phrase));
      });
    }
    EXPECT_EQ(code, c.code) << c.phrase;
    if (code == kLinkOk) {
      EXPECT_EQ(link.SystemPoll(), kLinkOk);
      std::vector<u8> bytes(16);
      EXPECT_EQ(link.ReadMemory(0x4000, bytes), kLinkOk);
    }
    link.Close();
  }
}

TEST(BoardLink, DiscoveryFindsTheBoard) {
  BoardServerOptions options;
  options.udpPort = 0;
  options.name = "simboard";
  SimBoard board(options);
  HeadlessHost host;
  Discovery discovery(host);
  const int start = discovery.Start(board.server().UdpPort(), "127.0.0.1");
  if (start == kLinkErrDiscoveryBind) GTEST_SKIP() << "the reply port is taken";
  ASSERT_EQ(start, kLinkOk);
  BoardReply reply;
  bool got = false;
  const i64 limit = host.NowMs() + 5000;
  while (!got && host.NowMs() < limit) {
    ASSERT_EQ(discovery.Poll(reply, got), kLinkOk);
    if (!got) host.Pump(host.NowMs() + 20);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(reply.name, "simboard");
}

}  // namespace

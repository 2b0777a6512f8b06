// The link's bring-up with the loaders the build made, against the simulated
// board: over a pseudo-terminal the reset cue, the cold loader's triplets, the
// ID block read with the loader commands, the pilot BIOS, the baud
// negotiation and the board information; over TCP the network loader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/target_link.h"
#include "tests/board/board_peer.h"

namespace {

std::string BiosFile(const char* name) { return std::string(VEK_BIOS_DIR) + "/" + name; }

std::vector<u8> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The rates from 460800 down, as the IDE offers them; the first taken.
u32 Negotiate(TargetLink& link, u32 pilotBaud) {
  for (u32 rate = 460800; rate > pilotBaud; rate >>= 1) {
    const int code = link.SetBaudRate(rate);
    if (code == kLinkOk) return rate;
    EXPECT_EQ(code, kLinkErrRefused) << rate;
  }
  return 0;
}

TEST(BringUp, TheBuiltLoadersBringTheBoardUpOverThePseudoTerminal) {
  BoardServerOptions options;
  options.pty = true;
  RunningBoard board(options);
  HeadlessHost host;
  TargetLink link(host);
  LinkSettings settings;
  settings.serial.device = board.server().PtyPath();
  settings.serial.baud = 57600;
  settings.serialTimeoutMs = 1000;
  settings.serialRetries = 2;
  ASSERT_EQ(link.Open(settings, LinkMode::kRaw), kLinkOk);

  ASSERT_EQ(link.SendColdLoader(BiosFile("coldload.bin"), 2400), kLinkOk);
  IdBlock raw{};
  ASSERT_EQ(link.ReadIdBlock(raw), kLinkOk);
  EXPECT_TRUE(CheckIdBlock(raw));
  ASSERT_EQ(link.SendPilotBios(BiosFile("pilot.bin"), 57600), kLinkOk);

  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  ASSERT_EQ(link.SystemPoll(), kLinkOk);
  settings.serial.baud = Negotiate(link, 57600);
  EXPECT_EQ(settings.serial.baud, 115200u);
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  BoardInfoAnswer info;
  ASSERT_EQ(link.ReadBoardInfo(info), kLinkOk);
  EXPECT_EQ(info.idBlock, raw);

  // The pilot lies where the link put it.
  const std::vector<u8> pilot = FileBytes(BiosFile("pilot.bin"));
  ASSERT_FALSE(pilot.empty());
  std::vector<u8> loaded(pilot.size());
  ASSERT_EQ(link.ReadMemory(link.PilotBiosAddress(), loaded), kLinkOk);
  EXPECT_EQ(loaded, pilot);
}

TEST(BringUp, TheBuiltLoadersGoThroughTheNetworkLoader) {
  BoardServerOptions options;
  options.tcpPort = 0;
  RunningBoard board(options);
  HeadlessHost host;
  TargetLink link(host);
  LinkSettings settings;
  settings.useTcp = true;
  settings.tcp = {"127.0.0.1", board.server().TcpPort(), 5000};
  settings.ethernetTimeoutMs = 5000;
  ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk);
  ASSERT_EQ(link.SendColdLoader(BiosFile("coldload.bin"), 2400), kLinkOk);
  ASSERT_EQ(link.SendPilotBios(BiosFile("pilot.bin"), 57600), kLinkOk);
  ASSERT_EQ(link.SystemPoll(), kLinkOk);
  const std::vector<u8> pilot = FileBytes(BiosFile("pilot.bin"));
  ASSERT_FALSE(pilot.empty());
  std::vector<u8> loaded(pilot.size());
  ASSERT_EQ(link.ReadMemory(link.PilotBiosAddress(), loaded), kLinkOk);
  EXPECT_EQ(loaded, pilot);
}

}  // namespace

// The build's download step into the simulated board through the link: the
// flash erased first, only the units the written-units map holds sent (block
// by block over a pseudo-terminal, as one file transfer over TCP), and the
// reset that starts the BIOS monitor with the image at its run addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "driver/program_download.h"
#include "image/download_listing.h"
#include "image/image_files.h"
#include "image/origins.h"
#include "link/headless_host.h"
#include "link/link_download_host.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"
#include "tests/board/board_peer.h"
#include "tests/platform/temp_dir.h"

namespace {

constexpr u32 kBlock = 128;
constexpr int kBlocks = 8;
// The flash half of the boot mapping, where the erase and the writes go.
constexpr u32 kBootFlash = 0x80000;

std::string BiosFile(const char* name) { return std::string(VEK_BIOS_DIR) + "/" + name; }

class DownloadIntoBoard : public ::testing::TestWithParam<bool> {
 protected:
  DownloadIntoBoard() : board_(Options(GetParam())) {
    ResetCompileSession();
    SetUi(&ui_);
    SetDownloadHost(&download_);
  }
  ~DownloadIntoBoard() override {
    SetDownloadHost(nullptr);
    SetUi(nullptr);
    ResetCompileSession();
  }

  static BoardServerOptions Options(bool tcp) {
    BoardServerOptions options;
    options.pty = !tcp;
    if (tcp) options.tcpPort = 0;
    return options;
  }

  // The board's pilot monitor: over the pty after the built loaders.
  void BringUp() {
    LinkSettings settings;
    if (GetParam()) {
      settings.useTcp = true;
      settings.tcp = {"127.0.0.1", board_.server().TcpPort(), 5000};
      settings.ethernetTimeoutMs = kPeerWaitMs;
      comm_.OpenTargetLink(settings, LinkMode::kFramed);
      return;
    }
    settings.serial.device = board_.server().PtyPath();
    settings.serial.baud = 57600;
    settings.serialTimeoutMs = 1000;
    settings.serialRetries = 2;
    comm_.OpenTargetLink(settings, LinkMode::kRaw);
    comm_.SendColdLoaderFile(BiosFile("coldload.bin"), 2400);
    comm_.SendPilotBiosFile(BiosFile("pilot.bin"), 57600);
    comm_.OpenTargetLink(settings, LinkMode::kFramed);
  }

  // The image file: block k filled with k + 1; the blocks of `written` marked
  // in the map; root code used up to `end`.
  std::string MakeImage(const std::vector<int>& written, u32 end) {
    const std::string source = dir_ / "prog.c";
    std::string bytes;
    for (int k = 0; k < kBlocks; ++k) bytes.append(kBlock, static_cast<char>(k + 1));
    WriteBytes(MakeImageFileName(source, "BDL"), bytes);
    for (int k : written) MarkWrittenUnits(static_cast<u32>(k) * kBlock, kBlock);
    OriginDirective o;
    o.name = "code";
    o.kind = 1;
    o.start = 0;
    o.current = end;
    gOrigins.origins.push_back(o);
    return source;
  }

  std::vector<u8> Read(u32 physical, std::size_t count) {
    std::vector<u8> out(count);
    comm_.ReadTargetMemory(physical, out);
    return out;
  }

  TempDir dir_;
  RecordingUi ui_;
  RunningBoard board_;
  HeadlessHost host_;
  TargetLink link_{host_};
  TargetComm comm_{link_};
  LinkDownloadHost download_{comm_, kStartFromFlash, 115200};
};

TEST_P(DownloadIntoBoard, ErasedFlashTakesOnlyTheWrittenUnits) {
  BringUp();
  // What the flash held before: none of it may survive in the erased part.
  comm_.WriteTargetMemory(kBootFlash, std::vector<u8>(kBlocks * kBlock, 0x5A));
  const std::vector<int> written = {0, 2, 3, 6};
  const std::string source = MakeImage(written, kBlocks * kBlock);
  gFlashEraseNeeded = true;

  ASSERT_TRUE(DownloadProgram(source, 0));
  EXPECT_TRUE(download_.TargetWasReset());
  EXPECT_EQ(CountWrittenUnits(), 0u);
  // The BIOS monitor now runs the image from flash at its own addresses.
  const std::vector<u8> flash = Read(0, kBlocks * kBlock);
  for (int k = 0; k < kBlocks; ++k) {
    const bool sent = std::find(written.begin(), written.end(), k) != written.end();
    const u8 expected = sent ? static_cast<u8>(k + 1) : 0xFF;
    for (u32 i = 0; i < kBlock; ++i) ASSERT_EQ(flash[k * kBlock + i], expected) << "block " << k << " byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, DownloadIntoBoard, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "Pty"; });

}  // namespace

// The build's download step over the link to the simulated board: blocks
// written one by one, the file transfer with only the written units, the
// link's patience, and the reset that reopens the link at the BIOS rate.
#include <gtest/gtest.h>

#include "link/headless_host.h"
#include "link/link_download_host.h"
#include "link/link_failure.h"
#include "link/packets.h"
#include "resources/message_names.h"
#include "tests/board/board_peer.h"
#include "tests/platform/temp_dir.h"

namespace {

class DownloadOverTcp : public ::testing::Test {
 protected:
  DownloadOverTcp() : board_(Options()) {
    LinkSettings settings;
    settings.useTcp = true;
    settings.tcp.address = "127.0.0.1";
    settings.tcp.port = board_.server().TcpPort();
    settings.ethernetTimeoutMs = kPeerWaitMs;
    comm.OpenTargetLink(settings, LinkMode::kFramed);
  }
  std::vector<u8> Read(u32 address, size_t n) {
    std::vector<u8> out(n);
    comm.ReadTargetMemory(address, out);
    return out;
  }
  static BoardServerOptions Options() {
    BoardServerOptions options;
    options.tcpPort = 0;
    return options;
  }

  RunningBoard board_;
  HeadlessHost host;
  TargetLink link{host};
  TargetComm comm{link};
  LinkDownloadHost download{comm, kStartFromRam, 115200};
};

TEST_F(DownloadOverTcp, BlocksFileTransferPatienceAndReset) {
  EXPECT_TRUE(download.UsesTcp());
  const i16 retries = download.Retries();
  download.SetRetries(3);
  download.SetTimeoutMs(1234);
  EXPECT_EQ(download.Retries(), 3);
  EXPECT_EQ(download.TimeoutMs(), 1234);
  download.SetRetries(retries);
  download.SetTimeoutMs(kPeerWaitMs);

  const std::vector<u8> block = {1, 2, 3, 4, 5};
  download.WriteTargetMemory(0x82000, static_cast<int>(block.size()), block.data());
  EXPECT_EQ(Read(0x82000, block.size()), block);

  // Three 128-byte units; the middle one is not written.
  TempDir dir;
  std::string image(384, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(0x40 + i / 128);
  WriteBytes(dir / "prog.bdl", image);
  std::vector<std::pair<u32, u32>> asked;
  download.DownloadFileToTarget(dir / "prog.bdl", 0, 0x84000, 384, [&](u32 offset, u32 unit) {
    asked.emplace_back(offset, unit);
    return offset != 128;
  }, 128);
  EXPECT_EQ(asked, (std::vector<std::pair<u32, u32>>{{0, 128}, {128, 128}, {256, 128}}));
  EXPECT_EQ(Read(0x84000, 1)[0], 0x40);
  EXPECT_NE(Read(0x84080, 1)[0], 0x41) << "skipped";
  EXPECT_EQ(Read(0x84100, 1)[0], 0x42);

  EXPECT_FALSE(download.TargetWasReset());
  download.ResetTarget();
  EXPECT_TRUE(download.TargetWasReset());
  EXPECT_EQ(comm.SendFlags(), kSendFlagsAfterOpen);
  comm.SendDebugPoll();
  // The BIOS monitor's run mapping puts the flash half first.
  EXPECT_EQ(Read(0x04000, 1)[0], 0x40) << "the link still answers, in the run mapping";
}

}  // namespace

TEST_F(DownloadOverTcp, WhatWasWrittenIsReadBackBeforeTheResetAndADifferenceFails) {
  const std::vector<u8> block(200, 0x5A);
  download.WriteTargetMemory(0x82000, static_cast<int>(block.size()), block.data());
  download.VerifyWritten();  // the board holds it as written
  download.WriteTargetMemory(0x83000, static_cast<int>(block.size()), block.data());
  // The board comes to hold another byte than was written there (as when a
  // write is lost and another's answer is taken for its own).
  comm.WriteTargetMemory(0x83000 + 150, std::vector<u8>{0xA5});
  try {
    download.ResetTarget();
    ADD_FAILURE() << "no error";
  } catch (const xLinkFailure& e) {
    EXPECT_EQ(e.msgNo(), kMsgImageReadsBackDifferent);
    EXPECT_NE(e.detail().find("written at 83080 read back different from 83096 on"), std::string::npos)
        << e.detail();
  }
  EXPECT_FALSE(download.TargetWasReset()) << "the board is not started into a wrong image";
}

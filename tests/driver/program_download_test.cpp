// The download step against a recording link: which blocks go where, the
// erase, the resets and the TCP transfer; the targetless image.
#include "driver/program_download.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/compile_modes.h"
#include "driver/build_options.h"
#include "compcore/input/compile_job.h"
#include "image/build_flags.h"
#include "compcore/project/project_live_options.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/image_files.h"
#include "image/origins.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"
#include "tests/platform/temp_dir.h"

namespace {

// Takes the place of the target link and writes each call that matters into log as a line of text.
// The tests compare the whole log, so the order of erase, writes, resets and setting changes
// counts as much as their values. Retries and timeout start at 3 and 500, which lets a test see
// them changed for one step and put back afterwards.
class RecordingLink : public DownloadHost {
 public:
  bool UsesTcp() const override { return tcp; }
  i16 Retries() const override { return retries; }
  void SetRetries(i16 r) override {
    retries = r;
    log.push_back("retries " + std::to_string(r));
  }
  i32 TimeoutMs() const override { return timeout; }
  void SetTimeoutMs(i32 ms) override {
    timeout = ms;
    log.push_back("timeout " + std::to_string(ms));
  }
  bool SendEraseFlash(u32 end) override {
    log.push_back("erase " + Hex(end) + " retries " + std::to_string(retries) + " timeout " + std::to_string(timeout));
    // True means that the erase failed, so the default of false lets the download go on.
    return eraseFails;
  }
  void WriteTargetMemory(u32 physical, int count, const u8* bytes) override {
    // Only the first byte is logged. That is enough to name the block, since MakeImage fills each
    // block with a single value.
    log.push_back("write " + Hex(physical) + " " + std::to_string(count) + " " + Hex(bytes[0]));
  }
  void DownloadFileToTarget(const std::string& file, u32 start, u32 target, u32 end,
                            const std::function<bool(u32, u32)>& isWritten, u32 unit) override {
    // Keeps the last three characters of the path, so the temporary folder's name stays out of the
    // expected log.
    std::string ext = file.substr(file.size() - 3);
    log.push_back("file " + ext + " " + Hex(start) + " " + Hex(target) + " " + Hex(end) + " " +
                  std::to_string(unit) + " retries " + std::to_string(retries) + " first " +
                  (isWritten(0, unit) ? "written" : "empty"));
  }
  void ResetTarget() override { log.push_back("reset"); }
  // Counted instead of logged, so progress calls don't get between the lines a test expects.
  void PumpProgress() override { ++pumps; }
  void SetProgressCaption(const std::string&) override {}

  static std::string Hex(u32 v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
  }

  bool tcp = false;
  bool eraseFails = false;
  i16 retries = 3;
  i32 timeout = 500;
  int pumps = 0;
  std::vector<std::string> log;
};

// Gives each test a fresh session with link_ as the download host. No source file is written:
// source_ only supplies the name from which the image names are made.
class ProgramDownloadTest : public testing::Test {
 protected:
  ProgramDownloadTest() {
    ResetCompileSession();
    SetUi(&ui_);
    SetDownloadHost(&link_);
    source_ = dir_ / "prog.c";
  }
  ~ProgramDownloadTest() override { ResetCompileSession(); }

  // An image file of `blocks` 128-byte blocks (block k filled with k + 1)
  // starting at physical 0, with the blocks in `written` marked, and a root
  // code origin whose used part ends at `end`.
  void MakeImage(int blocks, std::vector<int> written, u32 end) {
    std::string bytes;
    for (int k = 0; k < blocks; ++k) bytes.append(128, static_cast<char>(k + 1));
    WriteBytes(MakeImageFileName(source_, "BDL"), bytes);
    // Marking is separate from writing the file: a block can have bytes in the image and still not
    // count as written.
    for (int k : written) MarkWrittenUnits(static_cast<u32>(k) * 128, 128);
    OriginDirective o;
    o.name = "code";
    o.kind = 1;
    o.start = 0;
    o.current = end;
    gOrigins.origins.push_back(o);
  }

  TempDir dir_;
  std::string source_;
  RecordingLink link_;
  RecordingUi ui_;
};

TEST_F(ProgramDownloadTest, SerialProgramWritesEachWrittenBlockAtItsAddress) {
  // Block 1 at 0x80 is not marked and is not sent. Block 3 goes out whole, up to 0x1FF, although
  // the program ends at 0x1F0.
  MakeImage(4, {0, 2, 3}, 0x1F0);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  EXPECT_EQ(link_.log, (std::vector<std::string>{"write 0 128 1", "write 100 128 3", "write 180 128 4"}));
  // Progress is pumped for each of the four blocks, including the one that is skipped.
  EXPECT_EQ(link_.pumps, 4);
  EXPECT_EQ(CountWrittenUnits(), 0u);  // the map is cleared after a download
}

// The whole way of a board build's bytes: emitted into the listing (which
// marks the units they touch), made into the BDL image, sent block by block.
TEST_F(ProgramDownloadTest, UnitsTheListingWroteAreTheBlocksSentWithTheImageBytes) {
  gLoadFlags = kLoadBoard | kLoadListing | kLoadFlash;
  gCompileKind = CompileKind::kFullBuild;
  ASSERT_EQ(StartDownloadListing(source_.c_str(), 0), 0);
  std::vector<u8> first(10), second(200);
  for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<u8>(0x10 + i);
  for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<u8>(i);
  // Ten bytes from 0x10 touch only unit 0, and since they don't start at 0, the first byte of that
  // block is still FF.
  EmitDownloadBytes(static_cast<u16>(first.size()), MakeAddr24(0, 0x0010), first.data());
  EmitDownloadBytes(static_cast<u16>(second.size()), MakeAddr24(0, 0x01F0), second.data());  // 0x1F0..0x2B7
  FinishDownloadListing(0);
  u16 baseKB = 0;
  ASSERT_EQ(ListingToImages(source_, false, kListingExtension, "HDL", "BDL", ImageOptions{}, nullptr, &baseKB), 0);
  OriginDirective o;
  o.name = "code";
  o.kind = 1;
  // One past the last emitted byte: 0x1F0 plus 200 bytes is 0x2B8.
  o.current = 0x2B8;
  gOrigins.origins.push_back(o);

  ASSERT_TRUE(DownloadProgram(source_, 0));
  // Units 0, 3, 4 and 5; each block carries the image's bytes (FF where the
  // listing wrote nothing): 0x200 holds second[0x10], 0x280 second[0x90].
  EXPECT_EQ(link_.log, (std::vector<std::string>{"write 0 128 FF", "write 180 128 FF", "write 200 128 10",
                                                 "write 280 128 90"}));
}

TEST_F(ProgramDownloadTest, BiosBuildGoesHighUntilItsEndThenResetsAndGoesLow) {
  gBiosCodeMode = 1;
  // Blocks below 0x100 go to their address plus 0x80000. Block 3 at 0x180 lies beyond that end, so
  // it is sent after the reset, to its own address.
  gBiosImageEnd = 0x100;
  MakeImage(4, {0, 1, 3}, 0x1F0);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  EXPECT_EQ(link_.log,
            (std::vector<std::string>{"write 80000 128 1", "write 80080 128 2", "reset", "write 180 128 4"}));
}

TEST_F(ProgramDownloadTest, BiosWithNothingBeyondItsEndResetsAfterTheLastBlock) {
  gBiosCodeMode = 1;
  // The end lies past both blocks, so both go high. The reset still comes, once, after the last
  // write.
  gBiosImageEnd = 0x1000;
  MakeImage(2, {0, 1}, 0xF0);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  EXPECT_EQ(link_.log, (std::vector<std::string>{"write 80000 128 1", "write 80080 128 2", "reset"}));
}

TEST_F(ProgramDownloadTest, BiosInRamGoesToItsOwnAddresses) {
  gBiosCodeMode = 1;
  // With gInRam set, the 0x80000 offset is not added, so block 0 goes to address 0. The reset
  // still follows.
  gInRam = 1;
  gBiosImageEnd = 0x1000;
  MakeImage(1, {0}, 0x70);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  EXPECT_EQ(link_.log, (std::vector<std::string>{"write 0 128 1", "reset"}));
}

TEST_F(ProgramDownloadTest, BoardNeedingEraseIsErasedFirstWithItsOwnTimeout) {
  gFlashEraseNeeded = true;
  MakeImage(2, {0, 1}, 0x123);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  // The erase runs with no retries and a timeout of 10000, up to the program's end in the high
  // range, 0x80000 + 0x123. The old values 3 and 500 must be back before the first write.
  EXPECT_EQ(link_.log, (std::vector<std::string>{"retries 0", "timeout 10000", "erase 80123 retries 0 timeout 10000",
                                                 "retries 3", "timeout 500", "write 80000 128 1", "write 80080 128 2",
                                                 "reset"}));
}

TEST_F(ProgramDownloadTest, FailedEraseFailsTheBuildAndSendsNothing) {
  gFlashEraseNeeded = true;
  link_.eraseFails = true;
  MakeImage(2, {0, 1}, 0x123);
  EXPECT_FALSE(DownloadProgram(source_, 0));
  // Checks only that no write was logged, which leaves the setting changes around the erase free.
  for (const std::string& line : link_.log) EXPECT_EQ(line.find("write"), std::string::npos) << line;
  // The user is told of the failure in exactly one box.
  ASSERT_EQ(ui_.boxes.size(), 1u);
}

TEST_F(ProgramDownloadTest, TcpSendsTheWholeFileInOneTransferThenResets) {
  link_.tcp = true;
  MakeImage(3, {0, 2}, 0x150);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  // The transfer ends at 0x180, the full three blocks, and not at the program's end of 0x150.
  // Retries are 0 during the transfer and 3 again before the reset.
  EXPECT_EQ(link_.log, (std::vector<std::string>{"retries 0", "file BDL 0 80000 180 128 retries 0 first written",
                                                 "retries 3", "reset"}));
}

TEST_F(ProgramDownloadTest, BiosOverTcpIsNotSent) {
  link_.tcp = true;
  gBiosCodeMode = 1;
  MakeImage(1, {0}, 0x70);
  // Sending nothing still counts as success here.
  ASSERT_TRUE(DownloadProgram(source_, 0));
  EXPECT_TRUE(link_.log.empty());
  EXPECT_EQ(CountWrittenUnits(), 1u);  // left as it is
}

TEST_F(ProgramDownloadTest, MissingImageSendsNothing) {
  // One unit is marked, so it is the absent image, and not an empty map, that keeps the link
  // silent. The step succeeds without a box.
  MarkWrittenUnits(0, 128);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  EXPECT_TRUE(link_.log.empty());
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(ProgramDownloadTest, TargetlessImageHoldsOnlyWrittenBlocksCutAtTheProgramEnd) {
  gTargetlessCompile = 1;
  // This path must work with no link at all.
  SetDownloadHost(nullptr);
  MakeImage(4, {1, 3}, 0x1A0);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  std::string bin = ReadBytes(MakeImageFileName(source_, "bin"));
  // Zero padding: file offsets are physical addresses; block 0 and 2 were
  // never written and stay 0xFF; block 3 stops at the program's end.
  ASSERT_EQ(bin.size(), 0x1A0u);
  EXPECT_EQ(static_cast<u8>(bin[0]), 0xFF);
  EXPECT_EQ(static_cast<u8>(bin[0x80]), 2);
  EXPECT_EQ(static_cast<u8>(bin[0x100]), 0xFF);
  // The last byte of the file comes from block 3, which would otherwise run on to 0x1FF.
  EXPECT_EQ(static_cast<u8>(bin[0x19F]), 4);
  EXPECT_FALSE(ReadBytes(MakeImageFileName(source_, "HEX")).empty());
  ASSERT_EQ(ui_.boxes.size(), 1u);  // the announcement
}

TEST_F(ProgramDownloadTest, TargetlessImageWithoutPaddingStartsAtTheLowAddress) {
  gTargetlessCompile = 1;
  gImageLowAddress = 0x80;
  // Without padding, file offset 0 is the low address 0x80. The size is then 0x180 - 0x80 = 0x100,
  // and offset 0xFF is physical 0x17F, the last byte of block 2.
  gBuildOptions.zeroPadBinFile = false;
  MakeImage(3, {1, 2}, 0x180);
  ASSERT_TRUE(DownloadProgram(source_, 0));
  std::string bin = ReadBytes(MakeImageFileName(source_, "bin"));
  ASSERT_EQ(bin.size(), 0x100u);
  EXPECT_EQ(static_cast<u8>(bin[0]), 2);
  EXPECT_EQ(static_cast<u8>(bin[0xFF]), 3);
}

}  // namespace

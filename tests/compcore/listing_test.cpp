// The download listing's records and trailers, the written-units map, the
// image shadow and the checkpoint of a restarted statement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/addr24.h"
#include "support/session_reset.h"

namespace {

class ListingTest : public ::testing::Test {
 protected:
  // Flags, compile kind and stream are set after the reset, so the reset can't undo them.
  void SetUp() override {
    ResetCompileSession();
    gLoadFlags = kLoadBoard | kLoadListing | kLoadFlash;
    gCompileKind = CompileKind::kFullBuild;
    file_ = std::tmpfile();
    AttachDownloadListing(file_);
  }
  void TearDown() override {
    // Detached before the close, so the listing never holds a closed stream.
    AttachDownloadListing(nullptr);
    std::fclose(file_);
    ResetCompileSession();
  }
  // Returns the text written so far. The length is taken from the stream position, so the stream
  // must stand at the end of its text on entry. The final seek puts it back there, and C also
  // requires a positioning call between reading a stream and writing to it again.
  std::string Text() {
    std::fflush(file_);
    long end = std::ftell(file_);
    std::string text(static_cast<size_t>(end), '\0');
    std::rewind(file_);
    size_t got = std::fread(text.data(), 1, text.size(), file_);
    text.resize(got);
    std::fseek(file_, 0, SEEK_END);
    return text;
  }
  // Values wrap at 256, so the byte at index 400 is 400 - 256 = 0x90.
  static std::vector<u8> Counting(int n) {
    std::vector<u8> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<u8>(i);
    return bytes;
  }
  std::FILE* file_ = nullptr;
};

// Seventeen bytes (hex 11) fill one line of 16 and leave one byte for an indented line. Exactly 16
// bytes must not start a second line.
TEST_F(ListingTest, RecordLayoutWithContinuationLines) {
  std::vector<u8> b = Counting(17);
  EmitDownloadBytes(17, MakeAddr24(0, 0x1000), b.data());
  EmitDownloadBytes(16, MakeAddr24(0, 0x2000), b.data());
  EXPECT_EQ(Text(),
            "00:1000[ 11] -> 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \n                10 \n"
            "00:2000[ 10] -> 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \n");
  EXPECT_TRUE(IsBlockWritten(0x1000, 128));
  EXPECT_TRUE(IsBlockWritten(0x2000, 128));
  EXPECT_EQ(CountWrittenUnits(), 2u);
}

// A block of 401 bytes becomes a record of 400 (hex 190) and one of a single byte. The second
// starts at 0xE000 + 0x190 in the same bank and holds the value 0x90. Physical addresses are bank
// * 0x1000 + logical, so 12:e000 is 0x12000 + 0xE000 = 0x20000.
TEST_F(ListingTest, LongBlocksSplitInto400ByteRecordsThroughThePhysicalAddress) {
  std::vector<u8> b = Counting(401);
  EmitDownloadBytes(401, MakeAddr24(0x12, 0xE000), b.data());
  std::string text = Text();
  EXPECT_EQ(text.rfind("12:e000[190] -> ", 0), 0u);
  size_t second = text.find("12:e190[  1] -> 90 \n");
  ASSERT_NE(second, std::string::npos);
  // 400 bytes make 25 lines of 16.
  int lines = 0;
  // Counts only the line ends ahead of the second header, which are those of the first record.
  for (size_t i = 0; i < second; ++i) lines += text[i] == '\n';
  EXPECT_EQ(lines, 25);
  EXPECT_EQ(CountWrittenUnits(), 4u);  // 0x20000..0x20190: units 0x400 to 0x403
  EXPECT_TRUE(IsBlockWritten(0x20180, 128));
  EXPECT_FALSE(IsBlockWritten(0x20200, 128));
}

// 4096 bytes are ten records of 400 and one of 96 (hex 60). Each header lies 0x190 above the one
// before, and the last is at 4000 = 0x0FA0.
TEST_F(ListingTest, RootRecordsAdvanceTheLogicalAddress) {
  std::vector<u8> b = Counting(4097);
  EmitDownloadBytes(4096, MakeAddr24(0, 0), b.data());
  std::string text = Text();
  const char* headers[] = {"00:0000[190]", "00:0190[190]", "00:0320[190]", "00:04b0[190]",
                           "00:0640[190]", "00:07d0[190]", "00:0960[190]", "00:0af0[190]",
                           "00:0c80[190]", "00:0e10[190]", "00:0fa0[ 60]"};
  size_t at = 0;
  for (const char* h : headers) {
    // Searching on from the previous hit checks the order of the headers as well as their
    // presence.
    at = text.find(h, at);
    ASSERT_NE(at, std::string::npos) << h;
  }
}

// The bytes lie at 0x107E to 0x1081, two on either side of the unit boundary at 0x1080.
TEST_F(ListingTest, RecordStraddlingAUnitBoundaryMarksBoth) {
  std::vector<u8> b = Counting(4);
  EmitDownloadBytes(4, MakeAddr24(0, 0x107E), b.data());
  EXPECT_TRUE(IsBlockWritten(0x1000, 128));
  EXPECT_TRUE(IsBlockWritten(0x1080, 128));
  EXPECT_EQ(CountWrittenUnits(), 2u);
  ClearWrittenMap();
  EXPECT_EQ(CountWrittenUnits(), 0u);
}

TEST_F(ListingTest, TrailersInUpperCaseHex) {
  gListingTrailer.interruptVectorBase = 0x0A00;
  gListingTrailer.startupCodeBase = 0x1000;
  FinishDownloadListing(0);
  // The addresses are upper case here, unlike the lower case of the records. Finishing must leave
  // an attached stream open, since Text still reads it and TearDown closes it.
  EXPECT_EQ(Text(), "*0A00ivec_base\n*1000scod_base\n*0000roms\n*0000version=vek\n*0000library=vek\n");
  EXPECT_FALSE(IsDownloadListingOpen());
}

TEST_F(ListingTest, RestoredCheckpointLeavesListingMapAndShadowAsBefore) {
  std::vector<u8> early = Counting(8);
  EmitDownloadBytes(8, MakeAddr24(0, 0x2000), early.data());
  SaveImageCheckpoint();
  std::string before = Text();
  u32 unitsBefore = CountWrittenUnits();
  std::vector<u8> b(300, 0xAB);
  // One write covers bytes emitted before the checkpoint and the next goes to fresh memory, so the
  // restore has to bring back old values as well as remove new marks.
  EmitDownloadBytes(300, MakeAddr24(0, 0x2000), b.data());
  EmitDownloadBytes(300, MakeAddr24(0, 0x3000), b.data());
  RestoreImageCheckpoint();
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(CountWrittenUnits(), unitsBefore);
  EXPECT_TRUE(IsBlockWritten(0x2000, 128));  // set before the checkpoint
  u8 shadow[2];
  ReadShadowImage(MakeAddr24(0, 0x2000), 2, shadow);
  // The early bytes count up from 0, so index 1 holds 1 again and not 0xAB.
  EXPECT_EQ(shadow[1], 1);
  EXPECT_FALSE(IsShadowByteWritten(MakeAddr24(0, 0x3000)));
  // Emitted again, the text equals one emission after the early bytes.
  EmitDownloadBytes(300, MakeAddr24(0, 0x2000), b.data());
  EXPECT_EQ(Text().find(before), 0u);
  // 300 is hex 12c; the record emitted again starts right where the kept text ends.
  EXPECT_EQ(Text().find("00:2000[12c]"), before.size());
}

// The places are the surroundings of the page boundary at 0x5000, the last 16 bytes of the image
// and its first 16.
TEST_F(ListingTest, RestoreUndoesOverlappingWritesAcrossPagesAndTheImageEnd) {
  // Bytes and written marks of the places the writes below touch.
  struct Place {
    ADDR24 start;
    int count;
  } places[] = {{MakeAddr24(0x00, 0x4FF0), 0x20}, {MakeAddr24(0xFF, 0x0FF0), 0x10}, {MakeAddr24(0x00, 0x0000), 0x10}};
  // Puts each byte next to its written mark, so one comparison catches a restored value with a
  // wrong mark and the reverse.
  auto snapshot = [&] {
    std::vector<int> seen;
    for (const Place& p : places) {
      std::vector<u8> bytes(static_cast<size_t>(p.count));
      ReadShadowImage(p.start, p.count, bytes.data());
      for (int i = 0; i < p.count; ++i) {
        seen.push_back(bytes[static_cast<size_t>(i)]);
        seen.push_back(IsShadowByteWritten(Addr24Add(p.start, static_cast<u32>(i))) ? 1 : 0);
      }
    }
    return seen;
  };
  std::vector<u8> early = Counting(6);
  EmitDownloadBytes(6, MakeAddr24(0x00, 0x4FFD), early.data());  // across a page, before the checkpoint
  SaveImageCheckpoint();
  std::vector<int> before = snapshot();
  std::vector<u8> later(12, 0xAB);
  std::vector<u8> again(12, 0xCD);
  EmitDownloadBytes(12, MakeAddr24(0x00, 0x4FF8), later.data());
  // This covers 0x4FFA to 0x5005, most of it already 0xAB from the write before. The restore must
  // end with the bytes from before the first write, not with the 0xAB that this one replaced.
  EmitDownloadBytes(12, MakeAddr24(0x00, 0x4FFA), again.data());  // over the same bytes once more
  // Starts at physical 0xFFFFA: six bytes fit below the image end and six land at 0.
  EmitDownloadBytes(12, MakeAddr24(0xFF, 0x0FFA), later.data());  // wraps to physical 0
  // Without a visible change, the comparison after the restore would prove nothing.
  ASSERT_NE(snapshot(), before);
  RestoreImageCheckpoint();
  EXPECT_EQ(snapshot(), before);
  u8 kept[3];
  // 0x4FFF is two bytes into the early run at 0x4FFD, hence 2, 3, 4 across the page boundary.
  ReadShadowImage(MakeAddr24(0x00, 0x4FFF), 3, kept);
  EXPECT_EQ(std::vector<u8>(kept, kept + 3), (std::vector<u8>{2, 3, 4}));
}

// Writes after a checkpoint onto bytes never written, onto bytes written
// before it and onto their own bytes: a restore gives back what was there.
TEST_F(ListingTest, RestoreGivesBackFreshAndOverwrittenRuns) {
  struct Write {
    u16 logical;
    int count;
    u8 value;
  };
  // The writes in before are emitted ahead of the checkpoint, those in after behind it, in the
  // order listed. In "over earlier bytes", 0x600C to 0x6013 meets 0x6010 to 0x6017: four bytes
  // must become unwritten again and four must return to 0x44. The cases treat a mark word as
  // covering 64 bytes, with a boundary at 0x6040.
  struct Case {
    const char* label;
    std::vector<Write> before;
    std::vector<Write> after;
  } cases[] = {
      {"fresh", {}, {{0x6010, 8, 0x11}}},
      {"fresh then over itself", {}, {{0x6010, 8, 0x11}, {0x6014, 8, 0x22}, {0x6010, 4, 0x33}}},
      {"over earlier bytes", {{0x6010, 8, 0x44}}, {{0x600C, 8, 0x55}}},
      {"fresh beside earlier bytes in one mark word", {{0x6000, 3, 0x66}}, {{0x6003, 5, 0x77}, {0x6001, 1, 0x88}}},
      {"across a page, half fresh", {{0x6FFC, 2, 0x99}}, {{0x6FF8, 16, 0xAA}}},
      {"one whole mark word, over part of it", {{0x6008, 4, 0xBB}}, {{0x6000, 64, 0xCC}}},
      {"across mark words, over earlier bytes in both", {{0x6030, 32, 0xDD}}, {{0x603C, 8, 0xEE}}},
      {"patches of written bytes between fresh runs in their mark word",
       {{0x6010, 4, 0x12}},
       {{0x6014, 4, 0x34}, {0x6011, 2, 0x56}, {0x6018, 2, 0x78}, {0x6012, 4, 0x9A}}},
  };
  for (const Case& c : cases) {
    // Empties the shadow, so bytes of the previous case can't pass for earlier writes of this one.
    ResetDownloadListing();
    AttachDownloadListing(file_);
    for (const Write& w : c.before) {
      std::vector<u8> bytes(static_cast<size_t>(w.count), w.value);
      EmitDownloadBytes(static_cast<u16>(w.count), MakeAddr24(0, w.logical), bytes.data());
    }
    SaveImageCheckpoint();
    auto snapshot = [] {
      std::vector<int> seen;
      std::vector<u8> bytes(0x40);
      // The second window runs from 0x6FE0 to 0x701F and so shows both sides of the page boundary
      // at 0x7000.
      for (u16 start : {u16{0x6000}, u16{0x6FE0}}) {
        ReadShadowImage(MakeAddr24(0, start), 0x40, bytes.data());
        for (u32 i = 0; i < 0x40; ++i) {
          seen.push_back(bytes[i]);
          seen.push_back(IsShadowByteWritten(MakeAddr24(0, start + i)) ? 1 : 0);
        }
      }
      return seen;
    };
    std::vector<int> before = snapshot();
    for (const Write& w : c.after) {
      std::vector<u8> bytes(static_cast<size_t>(w.count), w.value);
      EmitDownloadBytes(static_cast<u16>(w.count), MakeAddr24(0, w.logical), bytes.data());
    }
    ASSERT_NE(snapshot(), before) << c.label;
    RestoreImageCheckpoint();
    EXPECT_EQ(snapshot(), before) << c.label;
  }
}

TEST_F(ListingTest, ShadowAcrossPagesAndTheImageEndUntilAReset) {
  std::vector<u8> b = {1, 2, 3, 4};
  EmitDownloadBytes(4, MakeAddr24(0xFF, 0x0FFE), b.data());  // physical FFFFE, wraps to 00000
  EmitDownloadBytes(4, MakeAddr24(0x00, 0x4FFE), b.data());  // across a 4 KB page
  u8 shadow[6];
  // Reading wraps as writing does: two unwritten bytes at 0xFFFFC, then 1 and 2 at the image end,
  // then 3 and 4 from physical 0. Bytes never written read as 0xFF, which is why the marks are
  // checked separately: a value of 0xFF alone doesn't tell whether it was written.
  ReadShadowImage(MakeAddr24(0xFF, 0x0FFC), 6, shadow);
  EXPECT_EQ(std::vector<u8>(shadow, shadow + 6), (std::vector<u8>{0xFF, 0xFF, 1, 2, 3, 4}));
  ReadShadowImage(MakeAddr24(0x00, 0x4FFD), 6, shadow);
  EXPECT_EQ(std::vector<u8>(shadow, shadow + 6), (std::vector<u8>{0xFF, 1, 2, 3, 4, 0xFF}));
  EXPECT_TRUE(IsShadowByteWritten(MakeAddr24(0x00, 0x0001)));
  EXPECT_FALSE(IsShadowByteWritten(MakeAddr24(0x00, 0x0002)));
  EXPECT_FALSE(IsShadowByteWritten(MakeAddr24(0x80, 0x0000)));  // a page never written

  // A reset has to drop both the bytes and the marks.
  ResetDownloadListing();
  ReadShadowImage(MakeAddr24(0x00, 0x4FFD), 6, shadow);
  EXPECT_EQ(std::vector<u8>(shadow, shadow + 6), std::vector<u8>(6, 0xFF));
  EXPECT_FALSE(IsShadowByteWritten(MakeAddr24(0x00, 0x0001)));
}

TEST_F(ListingTest, FlagsDecideWhereBytesGo) {
  // The hook's lambda captures nothing, so it records into a static. That outlives the test body
  // and is cleared first in case the test runs again in the same process.
  static std::vector<ADDR24> board;
  board.clear();
  gWriteTargetMemoryHook = [](ADDR24 a, int, const u8*) { board.push_back(a); };
  std::vector<u8> b = Counting(4);
  // With the flash flag alone, the bytes reach neither the board nor the text.
  gLoadFlags = kLoadFlash;
  EmitDownloadBytes(4, MakeAddr24(0, 0x1000), b.data());
  gLoadFlags = kLoadBoard;
  EmitDownloadBytes(4, MakeAddr24(0, 0x1100), b.data());
  gLoadFlags = kLoadBoard | kLoadListing | kLoadFlash;
  // A watch compile sends nothing to either place, though all three load flags are set.
  gCompileKind = CompileKind::kWatch;
  EmitDownloadBytes(4, MakeAddr24(0, 0x1200), b.data());
  // A watch body, here with rome at 2, writes to the board but still adds no text.
  gCompileKind = CompileKind::kWatchBody;
  gListingTrailer.rome = 2;
  EmitDownloadBytes(4, MakeAddr24(0, 0x1300), b.data());
  EXPECT_EQ(Text(), "");
  // Two of the four emissions reached the board: the one with only the board flag and the one from
  // the watch body.
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0], MakeAddr24(0, 0x1100));
  EXPECT_EQ(board[1], MakeAddr24(0, 0x1300));
}

TEST_F(ListingTest, BiosCopiedFromTheBoardIntoAFlashImage) {
  // The fixture's stream is let go because this test has the build open a listing file of its own.
  AttachDownloadListing(nullptr);
  static int reads;
  reads = 0;
  // Stands in for the board: it fills every request with 0x5A, reports success and counts the
  // calls.
  gReadTargetMemoryHook = [](ADDR24, int n, u8* out) {
    ++reads;
    for (int i = 0; i < n; ++i) out[i] = 0x5A;
    return true;
  };
  gIncludeBiosFlag = true;
  gListingTrailer.startupCodeBase = 0x1000;
  // The BIOS addresses are taken into the static variables' origin.
  ResetEmitCaches();
  ParseOriginDirective(4, gVariableCachePtr, "vars 0x00 0xBFFF 0x2000 apply");
  gLoadFlags = kLoadListing | kLoadFlash;
  char name[] = "/tmp/vek_listing_XXXXXX.c";
  // The 2 is the length of ".c", which mkstemps keeps behind the characters it replaces. Only the
  // name is needed, so the descriptor is closed at once.
  int fd = mkstemps(name, 2);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(StartDownloadListing(name, 0), 0);
  // Starting the listing already does the copying. 128 reads of 32 bytes make 4096, which is the
  // startup code base of 0x1000 and also the 32 units of 128 bytes counted below.
  EXPECT_EQ(reads, 128);
  FinishDownloadListing(0);
  EXPECT_EQ(CountWrittenUnits(), 32u);  // marked from the finished listing's records
  // The listing takes the source name with ".c" replaced by ".rom".
  std::string listing = std::string(name).substr(0, std::string(name).size() - 2) + ".rom";
  std::FILE* f = std::fopen(listing.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char first[64] = {};
  ASSERT_NE(std::fgets(first, sizeof first, f), nullptr);
  std::fclose(f);
  std::remove(listing.c_str());
  std::remove(name);
  // The count is hex 20, so 32 bytes in the first record. Its first line is longer than the
  // buffer, which does no harm, as only the 16 characters of the header are compared.
  EXPECT_EQ(std::string(first).substr(0, 16), "00:0000[ 20] -> ");
}

}  // namespace

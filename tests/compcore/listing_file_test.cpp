// A listing file the build opens itself: its records stay in memory, their
// text goes to the file whole when the listing ends, and the records are
// handed once to the image files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/image_files.h"
#include "support/addr24.h"
#include "support/session_reset.h"
#include "tests/platform/temp_dir.h"

namespace {

// The text WriteRecordsText gives for records.
std::string TextOf(const ListingRecords& records) {
  std::FILE* file = std::tmpfile();
  EXPECT_TRUE(WriteRecordsText(file, records));
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

constexpr const char* kTrailer = "*0000ivec_base\n*0000scod_base\n*0000roms\n*0000version=vek\n*0000library=vek\n";

class ListingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompileSession();
    gLoadFlags = kLoadListing;
    gCompileKind = CompileKind::kFullBuild;
    source_ = dir_ / "prog.c";
    listing_ = MakeImageFileName(source_, kListingExtension);
  }
  void TearDown() override { ResetCompileSession(); }

  // Emits n bytes of value at the root address and returns its record's text
  // (one line: n up to 16).
  static std::string Emit(u16 logical, u8 value, int n) {
    std::vector<u8> bytes(static_cast<size_t>(n), value);
    EmitDownloadBytes(static_cast<u16>(n), MakeAddr24(0, logical), bytes.data());
    std::string record = std::string("00:") + Hex4(logical) + "[" + std::string(n < 16 ? "  " : " ") +
                         HexDigits(static_cast<unsigned>(n)) + "] -> ";
    for (int i = 0; i < n; ++i) record += HexDigits(value, 2) + " ";
    return record + "\n";
  }
  static std::string HexDigits(unsigned value, int width = 1) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    do {
      text.insert(text.begin(), digits[value % 16]);
      value /= 16;
    } while (value != 0 || static_cast<int>(text.size()) < width);
    return text;
  }
  static std::string Hex4(unsigned value) { return HexDigits(value, 4); }

  TempDir dir_;
  std::string source_;
  std::string listing_;
};

TEST_F(ListingFileTest, ARestartCutsTheTextAndTheFileGetsTheRestInOnePiece) {
  ASSERT_EQ(StartDownloadListing(source_.c_str(), 0), 0);
  std::string kept = Emit(0x1000, 0xA5, 3);
  SaveImageCheckpoint();
  Emit(0x1100, 0x11, 2);  // dropped by the restart
  EXPECT_EQ(ReadBytes(listing_), "");  // nothing reaches the file before the end
  RestoreImageCheckpoint();
  Emit(0x1200, 0x5A, 17);  // seventeen bytes take a continuation line
  FinishDownloadListing(0);
  std::string text = ReadBytes(listing_);
  EXPECT_EQ(text.rfind(kept, 0), 0u);
  EXPECT_EQ(text.find("00:1100"), std::string::npos);
  EXPECT_NE(text.find("00:1200[ 11] -> "), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - std::string(kTrailer).size()), kTrailer);
  EXPECT_FALSE(IsDownloadListingOpen());
  // The written units are those of the records kept: 0x1000 and 0x1200, not
  // the dropped 0x1100.
  EXPECT_TRUE(IsBlockWritten(0x1000, 128));
  EXPECT_FALSE(IsBlockWritten(0x1100, 128));
  EXPECT_TRUE(IsBlockWritten(0x1200, 128));
  EXPECT_EQ(CountWrittenUnits(), 2u);

  // The image files get the records of that text once; after that only the
  // file has them.
  ListingRecords handed;
  EXPECT_FALSE(TakeFinishedListing(listing_ + ".other", &handed));
  ASSERT_TRUE(TakeFinishedListing(listing_, &handed));
  ASSERT_EQ(handed.records.size(), 2u);
  EXPECT_EQ(TextOf(handed) + kTrailer, text);
  EXPECT_FALSE(TakeFinishedListing(listing_, &handed));
}

// Runs the build's own listing takes as one record each, and longer ones it
// splits, give the text a stream handed to the listing is given, and mark the
// same units (records that follow each other in the image among them, and
// patches inside the run so far and across its end, into the next unit).
TEST_F(ListingFileTest, OwnListingGivesTheTextOfAnAttachedStream) {
  struct Run {
    u32 bank;
    u16 logical;
    int count;
  } runs[] = {{0x00, 0x1000, 0},   {0x00, 0x1000, 1},   {0x00, 0x103F, 2},   {0x12, 0xE100, 7},
              {0x12, 0xE13C, 9},   {0x00, 0x2000, 16},  {0x00, 0x2010, 17},  {0x12, 0xE200, 399},
              {0x12, 0xEF00, 400}, {0x12, 0xE800, 401}, {0x00, 0x3F00, 801}, {0x00, 0x1000, 3},
              {0x00, 0x5060, 32},  {0x00, 0x5062, 1},   {0x00, 0x507E, 4},   {0x00, 0x5082, 2}};
  auto emitAll = [&runs] {
    for (const Run& r : runs) {
      std::vector<u8> bytes(static_cast<size_t>(r.count));
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i * 13 + r.logical);
      EmitDownloadBytes(static_cast<u16>(r.count), MakeAddr24(r.bank, r.logical), bytes.data());
    }
  };
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  AttachDownloadListing(stream);
  emitAll();
  FinishDownloadListing(0);
  std::string attached(static_cast<size_t>(std::ftell(stream)), '\0');
  std::rewind(stream);
  attached.resize(std::fread(attached.data(), 1, attached.size(), stream));
  std::fclose(stream);
  auto writtenUnits = [] {
    std::vector<bool> units;
    for (u32 physical = 0; physical < 0x100000; physical += 128) units.push_back(IsBlockWritten(physical, 128));
    return units;
  };
  const std::vector<bool> attachedUnits = writtenUnits();
  ASSERT_GT(std::count(attachedUnits.begin(), attachedUnits.end(), true), 1);

  ResetDownloadListing();
  ASSERT_EQ(StartDownloadListing(source_.c_str(), 0), 0);
  emitAll();
  FinishDownloadListing(0);
  EXPECT_NE(attached.find("12:e800[190] -> "), std::string::npos);
  EXPECT_EQ(ReadBytes(listing_), attached);
  EXPECT_EQ(writtenUnits(), attachedUnits);
}

TEST(ListingRecordsTest, TextOfManyRecordsIsWhole) {
  ListingRecords written;
  std::string expected;
  std::vector<u8> bytes(400);
  for (int r = 0; r < 500; ++r) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(r + static_cast<int>(i));
    u16 logical = static_cast<u16>(r * 400);
    written.Add(static_cast<u16>(r / 8), logical, bytes.data(), 400);
    AppendRecordText(expected, static_cast<u16>(r / 8), logical, bytes.data(), 400);
  }
  std::string text = TextOf(written);
  ASSERT_GT(text.size(), 4u * 64 * 1024);
  EXPECT_EQ(text, expected);
}

TEST(ListingRecordsTest, TextOfRecordsReadsBackAsTheSameRecords) {
  struct Case {
    u16 bank;
    u16 logical;
    int count;
  } cases[] = {{0x00, 0x0000, 0}, {0x00, 0x1234, 1}, {0x12, 0xE000, 16}, {0x12, 0xE010, 17},
               {0xFF, 0xFFFF, 400}, {0x7F, 0x0100, kListingRecordMax}};
  ListingRecords written;
  for (const Case& c : cases) {
    std::vector<u8> bytes(static_cast<size_t>(c.count));
    for (int i = 0; i < c.count; ++i) bytes[static_cast<size_t>(i)] = static_cast<u8>(i * 37 + c.bank);
    written.Add(c.bank, c.logical, bytes.data(), static_cast<u16>(c.count));
  }
  std::string text = TextOf(written);
  ListingReader reader(text);
  ListingBlock block;
  for (const ListingRecords::Record& record : written.records) {
    ASSERT_EQ(reader.Next(block), 0);
    ListingBlock expected;
    written.Get(record, expected);
    EXPECT_EQ(block.bank, expected.bank);
    EXPECT_EQ(block.logical, expected.logical);
    ASSERT_EQ(block.count, expected.count);
    EXPECT_EQ(block.sum, expected.sum);
    EXPECT_TRUE(std::equal(block.data, block.data + block.count, expected.data));
  }
  EXPECT_EQ(reader.Next(block), -1);

  // Cutting keeps the first records and their bytes only.
  written.CutTo(2);
  ASSERT_EQ(written.records.size(), 2u);
  EXPECT_EQ(written.bytes.size(), 1u);
  written.CutTo(5);  // past the end: nothing changes
  EXPECT_EQ(written.records.size(), 2u);
}

TEST_F(ListingFileTest, ImagesFromTheKeptTextEqualImagesReadFromTheFile) {
  ASSERT_EQ(StartDownloadListing(source_.c_str(), 0), 0);
  Emit(0x0000, 0xC3, 40);
  Emit(0x2345, 0x00, 5);
  FinishDownloadListing(0);
  ImageOptions options;
  options.includeTimeStamp = false;
  BinaryImage fromMemory;
  BinaryImage fromFile;
  ASSERT_EQ(ListingToImages(source_, true, kListingExtension, "HEX", "BIN", options, nullptr, nullptr, &fromMemory), 0);
  std::string hexFromMemory = ReadBytes(MakeImageFileName(source_, "HEX"));
  ASSERT_EQ(ListingToImages(source_, true, kListingExtension, "HEX", "BIN", options, nullptr, nullptr, &fromFile), 0);
  EXPECT_EQ(fromMemory.bytes, fromFile.bytes);
  EXPECT_EQ(fromMemory.origin, fromFile.origin);
  EXPECT_EQ(ReadBytes(MakeImageFileName(source_, "HEX")), hexFromMemory);
  ASSERT_GT(fromMemory.bytes.size(), 0x2345u + 5);
  EXPECT_EQ(fromMemory.bytes[0x0027], 0xC3);
  EXPECT_EQ(fromMemory.bytes[0x2345], 0x00);
  EXPECT_EQ(fromMemory.bytes[0x2340], 0xFF);
}

TEST_F(ListingFileTest, AListingClosedUnfinishedKeepsItsRecordsAndIsNotHandedOn) {
  struct Case {
    const char* label;
    void (*close)(const std::string& source);
  } cases[] = {
      {"reset", [](const std::string&) { ResetDownloadListing(); }},
      {"new listing", [](const std::string& source) { StartDownloadListing((source + "2.c").c_str(), 0); }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(StartDownloadListing(source_.c_str(), 0), 0) << c.label;
    std::string record = Emit(0x3000, 0x77, 4);
    c.close(source_);
    EXPECT_EQ(ReadBytes(listing_), record) << c.label;
    ListingRecords handed;
    EXPECT_FALSE(TakeFinishedListing(listing_, &handed)) << c.label;
    ResetDownloadListing();
  }
}

}  // namespace

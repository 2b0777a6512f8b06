// The DLP download file: header, segments with their CRCs, and the faults
// that leave no file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asm_fixture.h"
#include "image/dlp_file.h"
#include "image/image_files.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"

namespace {

// Checks DLP output against CRCs and little-endian fields worked out here, apart from the builder.
// Each test starts from the same 0x2000-byte image, layout and recording UI. Two tests look at the
// bytes BuildDlpBytes returns in memory; the last also runs WriteDlpFile on a temporary directory
// and reads the outcome from the disk and from the message boxes kept in ui_.
u16 Xmodem(const u8* bytes, size_t n) {
  u16 crc = 0;
  for (size_t k = 0; k < n; ++k) {
    // The byte enters at the top, so its high bit is used first. For the single byte 0x01 the CRC
    // starts as 0x0100, seven shifts make it 0x8000, and the eighth drops the top bit and leaves
    // 0x1021.
    crc ^= static_cast<u16>(bytes[k] << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<u16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

// Least significant byte first, without a bounds check: the tests assert the size before they
// read.
u32 U32At(const std::vector<u8>& b, size_t at) {
  return static_cast<u32>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

class DlpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_.origin = 0;
    image_.bytes.assign(0x2000, 0xFF);
    for (u8 i = 0; i < 4; ++i) image_.bytes[0x1000 + i] = static_cast<u8>(i + 1);
    // Eight different values, so that two swapped header fields cannot go unnoticed.
    layout_ = DlpLayout{0x1000, 0x5FFF, 0x1E000, 0x1E7FF, 0xD000, 0xDFFF, 0x80000, 0x80FFF};
    SetUi(&ui_);
  }
  void TearDown() override {
    // ui_ dies with the fixture, so the global pointer to it has to go first.
    SetUi(nullptr);
    ResetCompileSession();
  }
  BinaryImage image_;
  DlpLayout layout_;
  RecordingUi ui_;
  ScopedResourceModule texts_{OpenEnglishModule()};
};

TEST_F(DlpFileTest, HeaderAndSegmentBytes) {
  DLSegList segments;
  segments.Add(DLSegment{0x1000, 4});
  std::string out;
  i64 offset = -1;
  ASSERT_EQ(BuildDlpBytes(image_, segments, layout_, out, offset), DlpResult::kOk);
  std::vector<u8> b = Bytes(out);
  ASSERT_EQ(b.size(), 128u + 16u + 4u + 2u);
  const u32 fields[] = {0x1000, 0x5FFF, 0x1E000, 0x1E7FF, 0xD000, 0xDFFF, 0x80000, 0x80FFF};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(U32At(b, i * 4), fields[i]) << i;
  EXPECT_EQ(b[32] | b[33] << 8, 1);
  for (size_t k = 34; k < 126; ++k) ASSERT_EQ(b[k], 0) << k;
  // The CRC fills the last two of the 128 header bytes and covers the 126 before it.
  EXPECT_EQ(b[126] | b[127] << 8, Xmodem(b.data(), 126));
  // Start 0x1000 and length 4 as 32-bit fields, eight zero bytes, the data, then the CRC 0x0D03
  // with its low byte first.
  EXPECT_EQ(ShowBytes(std::vector<u8>(b.begin() + 128, b.end())),
            "00 10 00 00 04 00 00 00 00 00 00 00 00 00 00 00 01 02 03 04 03 0D");
}

TEST_F(DlpFileTest, SegmentsOfTheListingMergeAndCarryTheFillBetween) {
  ResetCompileSession();
  // The first two records leave a hole of one byte at 0x1010 and become one segment of 16 + 1 + 2
  // = 0x13 bytes; the third starts its own.
  std::string listing = "00:1000[ 10] -> 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \n"
                        "00:1011[  2] -> 40 41 \n"
                        "00:1020[  1] -> 50 \n";
  DLSegList segments;
  BinaryImage image;
  ImageOptions bin;
  bin.isBin = true;
  ASSERT_EQ(BuildBinaryImage(listing, bin, &segments, image), 0);
  ASSERT_EQ(segments.Count(), 2);  // 0x1013 to 0x1020 is a gap of 13 bytes
  EXPECT_EQ(segments.Segments()[0].length, 0x13u);
  std::string out;
  i64 offset = 0;
  ASSERT_EQ(BuildDlpBytes(image, segments, layout_, out, offset), DlpResult::kOk);
  std::vector<u8> b = Bytes(out);
  ASSERT_EQ(b.size(), 128u + (16u + 0x13u + 2u) + (16u + 1u + 2u));
  const u8* first = b.data() + 128 + 16;
  EXPECT_EQ(first[0x10], 0xFF);  // the byte no record wrote
  EXPECT_EQ(first[0x11], 0x40);
  EXPECT_EQ(first[0x13] | first[0x14] << 8, Xmodem(first, 0x13));
  EXPECT_EQ(U32At(b, 128 + 16 + 0x13 + 2), 0x1020u);
}

TEST_F(DlpFileTest, SegmentsOutsideOrPastTheImageLeaveNoFile) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/vek_dlp_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string source = std::string(dir) + "/prog.c";
  std::string dlp = std::string(dir) + "/prog.DLP";
  struct Case {
    DLSegment segment;
    DlpResult result;
    // The faulty segment's start as the message must show it, in decimal: 0x1FF0 is 8176 and has
    // only 16 of its 0x20 bytes inside the image, while 0x3000 is 12288 and lies beyond the end.
    const char* offset;
  } cases[] = {
      {{0x1FF0, 0x20}, DlpResult::kSegmentCut, "8176"},
      {{0x3000, 4}, DlpResult::kSegmentOutsideImage, "12288"},
  };
  for (const Case& c : cases) {
    DLSegList segments;
    // A sound segment goes first, so the refusal must also hold back what was already good.
    segments.Add(DLSegment{0x1000, 4});
    segments.Add(c.segment);
    std::string out;
    i64 offset = 0;
    EXPECT_EQ(BuildDlpBytes(image_, segments, layout_, out, offset), c.result);
    ui_.boxes.clear();
    EXPECT_FALSE(WriteDlpFile(source, image_, segments, layout_, false));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find(c.offset), std::string::npos) << ui_.boxes[0].text;
    EXPECT_FALSE(std::ifstream(dlp).good());
  }
  DLSegList good;
  good.Add(DLSegment{0x1000, 4});
  ui_.boxes.clear();
  ASSERT_TRUE(WriteDlpFile(source, image_, good, layout_, true));
  EXPECT_TRUE(ui_.boxes.empty());  // nothing announced while the BIOS is compiled
  ASSERT_TRUE(WriteDlpFile(source, image_, good, layout_, false));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].flags, kBoxOk | kBoxIconInfo);
  EXPECT_FALSE(ui_.boxes[0].text.empty());
  std::ifstream in(dlp, std::ios::binary);
  std::vector<u8> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written.size(), 128u + 22u);
  std::remove(dlp.c_str());
  // A file that cannot be written is reported.
  ui_.boxes.clear();
  EXPECT_FALSE(WriteDlpFile(std::string(dir) + "/missing/prog.c", image_, good, layout_, false));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("missing/prog.DLP"), std::string::npos);
  // rmdir takes only an empty directory, hence the removal of prog.DLP above.
  rmdir(dir);
}

}  // namespace

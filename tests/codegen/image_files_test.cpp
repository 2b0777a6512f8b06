// The binary image and the HEX file made from a download listing: geometry,
// 0xFF fill, the BIOS blocks in front, the image CRC and the HEX records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "asm_fixture.h"
#include "listing_capture.h"
#include "image/crc16.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/image_files.h"
#include "image/origins.h"
#include "support/session_reset.h"
#include "support/xerr.h"

namespace {

// The check the image must pass, computed independently.
u16 Xmodem(const std::vector<u8>& bytes) {
  // Starts from 0 and takes the high bit first. For the single byte 01, seven shifts bring 0x0100
  // to 0x8000, and the eighth drops the top bit and leaves 0x1021.
  u16 crc = 0;
  for (u8 b : bytes) {
    crc ^= static_cast<u16>(b << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<u16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// One record of count bytes value, value + 1, ... at bank:logical.
std::string Record(u16 bank, u16 logical, int count, u8 value) {
  // The count is written in hex, padded to three places: 16 bytes at 00:1000 begin with "00:1000[
  // 10] -> ".
  char head[32];
  std::snprintf(head, sizeof head, "%02x:%04x[%3x] -> ", bank, logical, count);
  std::string text = head;
  for (int i = 0; i < count; ++i) {
    char b[4];
    // The cast makes values wrap past 0xFF, so a record of 17 bytes from 0xF8 ends in 08.
    std::snprintf(b, sizeof b, "%02x ", static_cast<u8>(value + i));
    text += b;
    // Breaks the line after each 16 bytes, but not after the last byte of the record, and indents
    // the next line to the column of the first byte. A count of 0 gives a header without bytes.
    if ((i + 1) % 16 == 0 && i + 1 < count) text += "\n                ";
  }
  return text + "\n";
}

struct HexLine {
  u8 length, type;
  u16 address;
  std::vector<u8> data;
};

// Parses the records of a HEX text; every record's checksum must check.
std::vector<HexLine> ParseHex(const std::string& text) {
  std::vector<HexLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_EQ(line[0], ':') << line;
    // HexBytes is handed pairs separated by spaces, so the digits after the colon are spaced out
    // first.
    std::vector<u8> raw = HexBytes([&] {
      std::string spaced;
      for (size_t i = 1; i + 1 < line.size(); i += 2) spaced += line.substr(i, 2) + " ";
      return spaced;
    }());
    u32 sum = 0;
    for (u8 b : raw) sum += b;
    // The checksum byte is part of the sum, which must therefore end in 00: for :020000020000FC it
    // is 02 + 02 + FC = 0x100.
    EXPECT_EQ(sum & 0xFF, 0u) << line;
    // The length byte counts the data alone; the other five are the length itself, two address
    // bytes, the type and the checksum.
    EXPECT_EQ(raw.size(), raw[0] + 5u) << line;
    // The address is stored high byte first. The data leaves out the four bytes in front and the
    // checksum behind.
    lines.push_back(HexLine{raw[0], raw[3], static_cast<u16>(raw[1] << 8 | raw[2]),
                            std::vector<u8>(raw.begin() + 4, raw.end() - 1)});
  }
  return lines;
}

// The bytes a HEX text describes, at the addresses its records give.
std::vector<u8> HexToBytes(const std::string& text) {
  std::vector<u8> bytes;
  u32 segmentBase = 0;
  bool ended = false;
  for (const HexLine& l : ParseHex(text)) {
    EXPECT_FALSE(ended);
    if (l.type == 2) {
      // A segment record carries the base in units of 16 bytes, so 0x0800 means 0x8000. It holds
      // for the data records until the next segment record.
      segmentBase = static_cast<u32>(l.data[0] << 8 | l.data[1]) * 16;
    } else if (l.type == 0) {
      u32 at = segmentBase + l.address;
      // Grows the result to the end of this record and fills holes with 0. A skipped record in an
      // 0xFF area then shows up when the bytes are compared with the image.
      if (bytes.size() < at + l.data.size()) bytes.resize(at + l.data.size(), 0);
      std::copy(l.data.begin(), l.data.end(), bytes.begin() + at);
    } else {
      // Type 1 ends the text; another type fails here, and a record after the end fails at the top
      // of the loop.
      EXPECT_EQ(l.type, 1);
      ended = true;
    }
  }
  EXPECT_TRUE(ended);
  return bytes;
}

// Gives each test a session whose download listing goes to a temporary file, from which the text
// is read back for the image builder.
class ImageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listing_ = std::tmpfile();
    AttachDownloadListing(listing_);
  }
  void TearDown() override {
    // Detached before the file is closed, so that the listing code is not left with a closed
    // stream.
    AttachDownloadListing(nullptr);
    std::fclose(listing_);
  }
  // Assembles code into a root origin at 00:1000, a second one at 00:8000
  // and an xmem origin at 20:E000 (physical 0x2E000); returns the listing.
  std::string AssembleThreeOrigins() {
    session_.Assemble({"ld hl, 1234h $ ld (2000h), hl $ ret"});
    // Flushed before the origin changes, so that the bytes collected for 00:1000 are out before
    // the cache is pointed at 00:8000.
    gRootCodeCache->Flush();
    ParseOriginDirective(1, gRootCodeCache, "more 0x00 0x8000 0x1000 apply");
    session_.Assemble({"ld a, 5 $ inc a $ ret"});
    gRootCodeCache->Flush();
    ParseOriginDirective(2, gXmemCodeCache, "xc 0x20 0xE000 0x1000 apply");
    // Assembled code goes to the current cache, so it is switched to xmem for the third piece and
    // switched back before returning.
    gCurrentCodeCache = gXmemCodeCache;
    session_.Assemble({"ld bc, 0BEEFh $ push bc $ pop de $ ret"});
    gXmemCodeCache->Flush();
    gCurrentCodeCache = gRootCodeCache;
    return FileText(listing_);
  }
  std::FILE* listing_ = nullptr;
  AsmSession session_;
};

TEST_F(ImageFilesTest, AssembledOriginsLandAtTheirAddressesWithFillAndAVerifiedCrc) {
  std::string listing = AssembleThreeOrigins();
  std::vector<u8> root = session_.ImageBytes(MakeAddr24(0, 0x1000), 7);
  std::vector<u8> more = session_.ImageBytes(MakeAddr24(0, 0x8000), 4);
  std::vector<u8> xmem = session_.ImageBytes(MakeAddr24(0x20, 0xE000), 6);
  ASSERT_EQ(ShowBytes(root), "21 34 12 22 00 20 C9");
  ASSERT_EQ(ShowBytes(xmem), "01 EF BE C5 D1 C9");

  ImageOptions options;
  options.includeBios = true;
  // Physical address at which the CRC word is stored. Here it lies between the origins, in bytes
  // that would otherwise be fill.
  options.skipWordOffset = 0x2000;
  // Four bytes that count as zero in the CRC but keep their contents in the image, as the
  // comparison with the second origin's code shows.
  options.skipLongOffset = 0x8002;  // inside the second origin's code
  BinaryImage image;
  ASSERT_EQ(BuildBinaryImage(listing, options, nullptr, image), 0);
  // base 4 KB (0x1000), top 0x2E005 / 1024 + 4 = 188 KB.
  EXPECT_EQ(image.baseKB, 4);
  EXPECT_EQ(image.origin, 0x1000u);
  ASSERT_EQ(image.bytes.size(), (188u - 4u) * 1024u);
  // Reads by physical address: the image starts at 0x1000, so that much is subtracted to get the
  // index.
  auto at = [&](u32 physical, size_t n) {
    return std::vector<u8>(image.bytes.begin() + (physical - 0x1000), image.bytes.begin() + (physical - 0x1000 + n));
  };
  EXPECT_EQ(at(0x1000, 7), root);
  EXPECT_EQ(at(0x8000, 4), more);
  EXPECT_EQ(at(0x2E000, 6), xmem);
  // The addresses allowed to differ from the fill: the three pieces of code and the CRC word at
  // 0x2000.
  auto written = [](u32 p) {
    return (p >= 0x1000 && p < 0x1007) || (p >= 0x8000 && p < 0x8004) || (p >= 0x2E000 && p < 0x2E006) ||
           p == 0x2000 || p == 0x2001;
  };
  size_t unfilled = 0;
  for (size_t k = 0; k < image.bytes.size(); ++k) {
    unfilled += !written(0x1000 + static_cast<u32>(k)) && image.bytes[k] != 0xFF;
  }
  EXPECT_EQ(unfilled, 0u);

  std::vector<u8> zeroed = image.bytes;
  // The CRC is taken with its own word and the four-byte field at zero. The field covers two code
  // bytes and two fill bytes, so both kinds must be treated alike.
  for (u32 p : {0x2000u, 0x2001u, 0x8002u, 0x8003u, 0x8004u, 0x8005u}) zeroed[p - 0x1000] = 0;
  u16 crc = Xmodem(zeroed);
  // Index 0x1000 is physical 0x2000, the CRC word, stored low byte first.
  EXPECT_EQ(image.bytes[0x1000], crc & 0xFF);
  EXPECT_EQ(image.bytes[0x1001], crc >> 8);
}

TEST_F(ImageFilesTest, WithoutTimeStampTheCrcFieldHoldsFFAndNothingElseChanges) {
  std::string listing = AssembleThreeOrigins();
  ImageOptions options;
  options.includeBios = true;
  options.skipWordOffset = 0x1004;  // over the code bytes 00 20
  options.skipLongOffset = 0x1100;
  BinaryImage stamped, plain;
  ASSERT_EQ(BuildBinaryImage(listing, options, nullptr, stamped), 0);
  // The same options otherwise, so that differences between the two images come from the time
  // stamp setting alone.
  options.includeTimeStamp = false;
  ASSERT_EQ(BuildBinaryImage(listing, options, nullptr, plain), 0);
  ASSERT_EQ(stamped.bytes.size(), plain.bytes.size());
  EXPECT_EQ(plain.bytes[4], 0xFF);
  EXPECT_EQ(plain.bytes[5], 0xFF);
  std::vector<u8> zeroed = stamped.bytes;
  zeroed[4] = zeroed[5] = 0;
  // The four-byte field at physical 0x1100 is index 0x100 in an image that starts at 0x1000.
  for (size_t k = 0x100; k < 0x104; ++k) zeroed[k] = 0;
  EXPECT_EQ(stamped.bytes[4] | stamped.bytes[5] << 8, Xmodem(zeroed));
  for (size_t k = 0; k < plain.bytes.size(); ++k) {
    // Bytes 4 and 5 hold the CRC in one image and FF FF in the other; the rest has to be
    // identical.
    if (k != 4 && k != 5) {
      ASSERT_EQ(plain.bytes[k], stamped.bytes[k]) << k;
    }
  }
  // Without the BIOS in front nothing is stamped.
  options.includeTimeStamp = true;
  options.includeBios = false;
  ASSERT_EQ(BuildBinaryImage(listing, options, nullptr, plain), 0);
  // The code bytes 00 20 of "ld (2000h), hl" survive when no CRC is written over them.
  EXPECT_EQ(plain.bytes[4], 0x00);
  EXPECT_EQ(plain.bytes[5], 0x20);
  // The image ends at 188 KB, so a field at 0xFFFFE cannot be stored, and the build reports 5.
  options.skipWordOffset = 0x100000 - 2;  // outside the image
  options.includeBios = true;
  EXPECT_EQ(BuildBinaryImage(listing, options, nullptr, plain), 5);
}

TEST_F(ImageFilesTest, HexRecordsCheckAndCarryTheImage) {
  std::string listing = AssembleThreeOrigins();
  ImageOptions options;
  options.isBin = true;
  BinaryImage image;
  ASSERT_EQ(BuildBinaryImage(listing, options, nullptr, image), 0);
  ASSERT_EQ(image.bytes.size(), 188u * 1024u);  // a BIN image starts at physical 0
  std::string hex = MakeHexText(image.bytes);
  EXPECT_EQ(HexToBytes(hex), image.bytes);
  // A segment record before every 32 KB: 6 of them for 188 KB.
  int segments = 0;
  // The last segment is a partial one: five cover 160 KB and the sixth holds the remaining 28 KB.
  for (const HexLine& l : ParseHex(hex)) segments += l.type == 2;
  EXPECT_EQ(segments, 6);
}

// A 64 KB all-0xFF image: two segment records, 2048 data records, the end.
TEST(ImageHexTest, RecordTextsOfA64KBImage) {
  std::vector<u8> image(0x10000, 0xFF);
  std::string hex = MakeHexText(image);
  std::vector<std::string> lines;
  std::istringstream in(hex);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // 65536 / 32 gives 2048 data records; two segment records and the end record make 2051.
  ASSERT_EQ(lines.size(), 2051u);
  EXPECT_EQ(lines[0], ":020000020000FC");
  // 0x20 plus 32 times 0xFF is 0x2000, whose low byte is 00, so the checksum is 00 too.
  EXPECT_EQ(lines[1], ":20000000" + std::string(64, 'F') + "00");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 2), "E0");
  EXPECT_EQ(lines[1024].substr(0, 9), ":207FE000");
  EXPECT_EQ(lines[1024].substr(lines[1024].size() - 2), "A1");
  // The base 0x0800 stands for 0x8000, and the record addresses after it start again at 0.
  EXPECT_EQ(lines[1025], ":020000020800F4");
  EXPECT_EQ(lines[1026].substr(0, 9), ":20000000");
  EXPECT_EQ(lines.back(), ":00000001FF");
  for (int i = 0; i < 32; ++i) image[static_cast<size_t>(i)] = static_cast<u8>(i);
  // Skips the 15 characters of the segment record and its newline, then 9 of header and 64 data
  // digits. The bytes 0 to 31 add up to 0x1F0, with the length 0x210, and the checksum of 0x10 is
  // F0.
  EXPECT_EQ(MakeHexText(image).substr(15 + 1 + 9 + 64, 2), "F0");
  // A short last piece is padded with 0xFF, so its record still checks.
  std::vector<u8> odd(40, 0x11);
  std::vector<u8> expected = odd;
  expected.resize(64, 0xFF);
  EXPECT_EQ(HexToBytes(MakeHexText(odd)), expected);
}

TEST(ImageCrcTest, CheckValues) {
  const char* text = "123456789";
  // 0x31C3 is the published check value of the XMODEM CRC for these nine digits. It ties Crc16 to
  // the same definition that Xmodem above computes bit by bit.
  EXPECT_EQ(Crc16(reinterpret_cast<const u8*>(text), 9), 0x31C3);
  const u8 four[] = {1, 2, 3, 4};
  EXPECT_EQ(Crc16(four, 4), 0x0D03);
  // With a starting value of 0, zero bytes leave the CRC at 0 whatever their number.
  std::vector<u8> zeros(126, 0);
  EXPECT_EQ(Crc16(zeros.data(), zeros.size()), 0);
}

struct GeometryCase {
  const char* name;
  bool isBin, zeroPad, erase, biosMode;
  u16 baseKB;
  size_t size;
  // Index of the record's first byte in the image. The image's origin plus this index is 0x20000
  // in each row.
  u32 recordOffset;
};

// One 32-byte record at physical 0x20000 (bank 0x20, logical 0).
TEST(ImageGeometryTest, BaseSpanAndPlacementOfOneRecord) {
  // Saved BIOS blocks live beyond a single build, so state from an earlier test is cleared before
  // the images are measured.
  ResetCompileSession();
  std::string listing = Record(0x20, 0, 32, 0x40) + "*1000scod_base\n*0000version=vek\n";
  ImageGeometry g = ScanListing(listing, ImageOptions{}, nullptr);
  EXPECT_EQ(g.baseKB, 128);
  // The last byte is at 0x2001F, in KB 128, and the top is put 4 KB above that.
  EXPECT_EQ(g.topKB, 132);
  EXPECT_EQ(g.spanKB, 4);
  EXPECT_EQ(g.lowAddress, 0x20000u);
  // A base of 0 goes with a BIN, with a flash that needs an erase and with a BIOS build. The BIN
  // without zero padding reports base 0 as well, but its bytes start at the record, so it is 4096
  // bytes long.
  const GeometryCase cases[] = {
      {"BDL", false, true, false, false, 128, 4096, 0},
      {"BIN zero padded", true, true, false, false, 0, 132 * 1024, 0x20000},
      {"BIN from the low address", true, false, false, false, 0, 132 * 1024 - 0x20000, 0},
      {"BDL, flash needing an erase", false, true, true, false, 0, 132 * 1024, 0x20000},
      {"BDL of a BIOS build", false, true, false, true, 0, 132 * 1024, 0x20000},
  };
  for (const GeometryCase& c : cases) {
    ImageOptions options;
    options.isBin = c.isBin;
    options.zeroPad = c.zeroPad;
    options.flashEraseNeeded = c.erase;
    options.biosCodeMode = c.biosMode;
    BinaryImage image;
    ASSERT_EQ(BuildBinaryImage(listing, options, nullptr, image), 0) << c.name;
    EXPECT_EQ(image.baseKB, c.baseKB) << c.name;
    ASSERT_EQ(image.bytes.size(), c.size) << c.name;
    EXPECT_EQ(image.bytes[c.recordOffset], 0x40) << c.name;
    EXPECT_EQ(image.bytes[c.recordOffset + 31], 0x5F) << c.name;
    // An image that starts with the record has no byte in front of it to check.
    if (c.recordOffset > 0) {
      EXPECT_EQ(image.bytes[c.recordOffset - 1], 0xFF) << c.name;
    }
    EXPECT_EQ(image.bytes[c.recordOffset + 32], 0xFF) << c.name;
    EXPECT_EQ(image.origin + c.recordOffset, 0x20000u) << c.name;
  }
  // A record in the last 3 KB of the space keeps the image within 1 MB.
  BinaryImage top;
  ImageOptions bin;
  bin.isBin = true;
  // The record ends at 0xFFFFF, in KB 1023. Adding 4 would give 1027 KB, so the top is held at
  // 1024.
  ASSERT_EQ(BuildBinaryImage(Record(0xF0, 0xFFE0, 32, 1), bin, nullptr, top), 0);
  EXPECT_EQ(top.bytes.size(), 0x100000u);
  EXPECT_EQ(top.bytes[0xFFFFF], 32);
  ResetCompileSession();
}

// Records out of address order, one of them empty: the base is the KB of the
// lowest record that holds bytes, the top follows the records in their order
// (a record below the top leaves it), and every record, the empty one
// included, gives a segment.
TEST(ImageGeometryTest, BaseFromTheLowestRecordAndTopInRecordOrder) {
  const std::string listing =
      Record(0x30, 0x0000, 16, 1) + Record(0x10, 0x0800, 0, 0) + Record(0x20, 0x0400, 8, 1) + Record(0x30, 0x0C00, 4, 1);
  DLSegList segments;
  ImageGeometry g = ScanListing(listing, ImageOptions{}, &segments);
  ASSERT_FALSE(g.error);
  // The empty record at 0x10800 is lower but holds no bytes, so it does not set the low address.
  EXPECT_EQ(g.lowAddress, 0x20400u);
  EXPECT_EQ(g.baseKB, 0x20400 / 1024);
  // The first record's last byte sets the top to its KB and 4 more; the last
  // record ends below that top and leaves it.
  EXPECT_EQ(g.topKB, 0x3000F / 1024 + 4);
  EXPECT_EQ(g.spanKB, g.topKB - g.baseKB);
  ASSERT_EQ(segments.Count(), 4);
  // The list is in order of address, not of the listing, and keeps the empty record with length 0.
  const DLSegment expected[] = {{0x10800, 0}, {0x20400, 8}, {0x30000, 16}, {0x30C00, 4}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(segments.Segments()[static_cast<std::size_t>(i)].start, expected[i].start) << i;
    EXPECT_EQ(segments.Segments()[static_cast<std::size_t>(i)].length, expected[i].length) << i;
  }
  ResetCompileSession();
}

TEST(ImageGeometryTest, LaterRecordsOverwriteEarlierOnes) {
  // The second record covers 0x1008 to 0x100B. The image starts at 0x1000, so indexes 6 to 13 show
  // two old bytes, the four new ones and two old ones again.
  std::string listing = Record(0, 0x1000, 16, 0x10) + Record(0, 0x1008, 4, 0xA0);
  BinaryImage image;
  ASSERT_EQ(BuildBinaryImage(listing, ImageOptions{}, nullptr, image), 0);
  EXPECT_EQ(ShowBytes(std::vector<u8>(image.bytes.begin() + 6, image.bytes.begin() + 14)),
            "16 17 A0 A1 A2 A3 1C 1D");
  ResetCompileSession();
}

TEST(ImageListingReaderTest, RecordsTrailersAndDamage) {
  ListingBlock block;
  {
    // Seventeen bytes take two lines, so the reader has to follow a continuation. The lines with a
    // star in front of and behind the record must be passed over.
    std::string text = "*0000library=vek\n" + Record(0x12, 0xe345, 17, 0xF8) + "*1000scod_base\n";
    ListingReader reader(text);
    ASSERT_EQ(reader.Next(block), 0);
    EXPECT_EQ(block.bank, 0x12);
    EXPECT_EQ(block.logical, 0xe345);
    EXPECT_EQ(block.count, 17);
    EXPECT_EQ(block.data[16], 0x08);
    u32 sum = 0;
    for (int i = 0; i < 17; ++i) sum += static_cast<u8>(0xF8 + i);
    // The block's sum is the plain total of the bytes, not cut down to 8 or 16 bits.
    EXPECT_EQ(block.sum, sum);
    EXPECT_EQ(BlockPhysical(block), 0x12000u + 0xe345u);
    // -1 is the normal end of the listing; damage gives -2, which BuildBinaryImage reports as 2.
    EXPECT_EQ(reader.Next(block), -1);
  }
  // The count is hex, so 201 stands for 513, one more than a block may hold.
  const char* damaged[] = {
      "zz:1000[  2] -> 01 02 \n",   // no header
      "00:1000[  3] -> 01 02 \n",   // record cut short
      "00:1000[  2] 01 02 \n",      // no arrow
      "00:1000[201] -> 01 02 \n",   // more than 512 bytes
  };
  for (const char* text : damaged) {
    ListingReader reader(text);
    EXPECT_EQ(reader.Next(block), -2) << text;
    BinaryImage image;
    EXPECT_EQ(BuildBinaryImage(text, ImageOptions{}, nullptr, image), 2) << text;
  }
}

TEST(ImageBiosBlocksTest, ABiosBuildSavesItsRecordsForTheProgramImagesAfterIt) {
  ResetCompileSession();
  std::string bios = Record(0, 0x0000, 48, 0x80) + Record(0, 0x0800, 16, 0x01);
  ImageOptions biosBuild;
  // This mode makes the build keep its records, which the later program builds with includeBios
  // put in front of their own code.
  biosBuild.biosCodeMode = true;
  biosBuild.includeBios = true;
  BinaryImage biosImage;
  ASSERT_EQ(BuildBinaryImage(bios, biosBuild, nullptr, biosImage), 0);
  ASSERT_EQ(SavedBiosBlocks().size(), 2u);
  EXPECT_EQ(biosImage.bytes[0x800], 0x01);

  ImageOptions program;
  program.isBin = true;
  program.includeBios = true;
  program.skipWordOffset = 0x1000;
  program.skipLongOffset = 0x1002;
  BinaryImage image;
  ASSERT_EQ(BuildBinaryImage(Record(0, 0x1000, 8, 0x30), program, nullptr, image), 0);
  // The last program byte is at 0x1007, in KB 4; 4 more make 8 KB from physical 0.
  ASSERT_EQ(image.bytes.size(), 8u * 1024u);
  EXPECT_EQ(image.bytes[0], 0x80);
  EXPECT_EQ(image.bytes[47], 0xAF);
  EXPECT_EQ(image.bytes[48], 0xFF);
  EXPECT_EQ(image.bytes[0x80F], 0x10);
  // Byte 0x1006 is the first one behind the CRC word and the four-byte field, so it still holds
  // the record's 0x30 + 6.
  EXPECT_EQ(image.bytes[0x1006], 0x36);
  std::vector<u8> zeroed = image.bytes;
  for (size_t k = 0x1000; k < 0x1006; ++k) zeroed[k] = 0;
  EXPECT_EQ(image.bytes[0x1000] | image.bytes[0x1001] << 8, Xmodem(zeroed));
  // A program image that starts above the BIOS leaves it out; a flash that
  // needs an erase puts it back at its physical place and marks its units.
  program.isBin = false;
  ASSERT_EQ(BuildBinaryImage(Record(0, 0x1000, 8, 0x30), program, nullptr, image), 0);
  EXPECT_EQ(image.origin, 0x1000u);
  EXPECT_EQ(image.bytes[6], 0x36);
  program.flashEraseNeeded = true;
  // Clears marks left by the earlier builds, so that the checks below see what this build marks.
  ClearWrittenMap();
  ASSERT_EQ(BuildBinaryImage(Record(0, 0x1000, 8, 0x30), program, nullptr, image), 0);
  EXPECT_EQ(image.bytes[0x800], 0x01);
  EXPECT_TRUE(IsBlockWritten(0x800, 128));
  EXPECT_TRUE(IsBlockWritten(0x0, 128));
  // Address 0x400 lies between the two saved blocks, so it stays unmarked although the image
  // contains fill there.
  EXPECT_FALSE(IsBlockWritten(0x400, 128));
  // Program builds, and the reset between builds, keep the saved blocks.
  EXPECT_EQ(SavedBiosBlocks().size(), 2u);
  // A reset of build state keeps the BIOS blocks for the next program; the full reset after it
  // drops them.
  ResetCompileSession(StateLife::kBuild);
  EXPECT_EQ(SavedBiosBlocks().size(), 2u);
  ResetCompileSession();
  EXPECT_TRUE(SavedBiosBlocks().empty());
}

struct MergeCase {
  std::vector<DLSegment> added;
  std::vector<DLSegment> expected;
};

TEST(ImageSegmentListTest, TouchingSegmentsMergeInStartOrder) {
  // Segments join when they overlap, touch or leave one byte between them. In the first row 0x1000
  // + 0x10 ends at 0x1010 and the next starts at 0x1011, so the result is 0x11 + 0x10 = 0x21
  // bytes, the gap included.
  const MergeCase cases[] = {
      {{{0x1000, 0x10}, {0x1011, 0x10}}, {{0x1000, 0x21}}},                  // gap of one byte
      {{{0x1000, 0x10}, {0x1012, 0x10}}, {{0x1000, 0x10}, {0x1012, 0x10}}},  // gap of two
      {{{0x3000, 4}, {0x1000, 4}, {0x2000, 4}}, {{0x1000, 4}, {0x2000, 4}, {0x3000, 4}}},
      {{{0x1000, 4}, {0x1010, 4}, {0x1003, 0x0E}}, {{0x1000, 0x14}}},  // a bridge joins both
      {{{0x1004, 4}, {0x1000, 0x20}}, {{0x1000, 0x20}}},                // covering an earlier one
      {{{0x1010, 4}, {0x100B, 4}}, {{0x100B, 9}}},                      // just before
  };
  for (const MergeCase& c : cases) {
    DLSegList list;
    for (const DLSegment& s : c.added) list.Add(s);
    ASSERT_EQ(list.Count(), static_cast<i16>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(list.Segments()[i].start, c.expected[i].start) << i;
      EXPECT_EQ(list.Segments()[i].length, c.expected[i].length) << i;
    }
  }
}

TEST(ImageFilesOnDiskTest, ListingToImagesWritesTheImageAndHexAndDropsTheListing) {
  ResetCompileSession();
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/vek_imagefiles_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // No such file is created; the name supplies the directory and the stem for the listing and the
  // images.
  std::string source = std::string(dir) + "/prog.c";
  std::string listingName = std::string(dir) + "/prog.rom";
  {
    std::ofstream out(listingName);
    // The records leave one byte free at 0x1010. The segments merge over it to a length of 0x21,
    // while the image has 0xFF there.
    out << Record(0, 0x1000, 16, 0x10) << Record(0, 0x1011, 16, 0x20) << "*0000version=vek\n";
  }
  DLSegList segments;
  // A value the call does not produce here, so that an unset result would be noticed.
  u16 base = 99;
  // With true the listing stays on disk for the second call; with false, below, it is deleted
  // after use.
  EXPECT_EQ(ListingToImages(source, true, "rom", "HDL", "BDL", ImageOptions{}, &segments, &base), 0);
  EXPECT_EQ(base, 4);
  EXPECT_FALSE(gImageIsBin);
  ASSERT_EQ(segments.Count(), 1);
  EXPECT_EQ(segments.Segments()[0].length, 0x21u);
  std::ifstream bin(std::string(dir) + "/prog.BDL", std::ios::binary);
  std::vector<u8> image((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
  ASSERT_EQ(image.size(), 4096u);
  EXPECT_EQ(image[0x10], 0xFF);
  EXPECT_EQ(image[0x11], 0x20);
  std::ifstream hexFile(std::string(dir) + "/prog.HDL");
  std::string hex((std::istreambuf_iterator<char>(hexFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(HexToBytes(hex), image);

  EXPECT_EQ(ListingToImages(source, false, "rom", "HEX", "bin", ImageOptions{}, nullptr, &base), 0);
  EXPECT_EQ(base, 0);
  // The image kind follows from the extension "bin", written in lower case here, and not from the
  // default options passed in.
  EXPECT_TRUE(gImageIsBin);
  EXPECT_FALSE(std::ifstream(listingName).good());
  std::ifstream bin2(std::string(dir) + "/prog.bin", std::ios::binary);
  std::vector<u8> binImage((std::istreambuf_iterator<char>(bin2)), std::istreambuf_iterator<char>());
  EXPECT_EQ(binImage.size(), 8u * 1024u);
  EXPECT_EQ(binImage[0x1000], 0x10);
  // The listing is gone now.
  EXPECT_EQ(ListingToImages(source, true, "rom", "HEX", "bin", ImageOptions{}, nullptr, nullptr), 1);
  for (const char* name : {"prog.BDL", "prog.HDL", "prog.bin", "prog.HEX"}) {
    // The directory can be removed only when it is empty, so the files written by both calls go
    // first.
    std::remove((std::string(dir) + "/" + name).c_str());
  }
  rmdir(dir);
  EXPECT_EQ(MakeImageFileName("/p/test.c", "BIN"), "/p/test.BIN");
  // A dot in a directory name does not count as the start of an extension.
  EXPECT_EQ(MakeImageFileName("/p.d/test", "HEX"), "/p.d/test.HEX");
  EXPECT_THROW(MakeImageFileName("", "BIN"), xInternal);
  // A name with nothing in front of the extension is refused in the same way as an empty one.
  EXPECT_THROW(MakeImageFileName("/p/.c", "BIN"), xInternal);
  ResetCompileSession();
}

}  // namespace

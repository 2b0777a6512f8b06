// The texts of the build's output files (HEX records, listing records, the
// debug-point dump) and the image check, each against a plain model made
// with printf and a bit-at-a-time CRC.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "image/crc16.h"
#include "image/debug_points.h"
#include "image/image_files.h"
#include "image/listing_records.h"
#include "support/addr24.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/platform/temp_dir.h"

namespace {

std::string Printf(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char text[64];
  int n = std::snprintf(text, sizeof text, format, a, b, c);
  return std::string(text, static_cast<std::size_t>(n));
}

// What was written to a temporary file, which is then closed.
std::string ReadBack(std::FILE* file) {
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

std::vector<u8> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<u8> bytes(count);
  for (u8& b : bytes) b = static_cast<u8>(random());
  return bytes;
}

// Intel HEX of an image: a segment record before every 32 KB, 32-byte data
// records by offset in the segment, a short last piece padded with 0xFF.
std::string HexModel(const std::vector<u8>& image) {
  std::string text;
  for (std::size_t at = 0; at < image.size(); at += 32) {
    unsigned offset = static_cast<unsigned>(at % 0x8000);
    if (offset == 0) {
      unsigned segment = static_cast<unsigned>(at / 0x8000 * 8);
      text += Printf(":02000002%02X00%02X\n", segment, (0x100 - ((4 + segment) & 0xFF)) & 0xFF);
    }
    unsigned sum = 0x20 + (offset >> 8) + (offset & 0xFF);
    text += Printf(":20%04X00", offset);
    for (std::size_t i = at; i < at + 32; ++i) {
      unsigned b = i < image.size() ? image[i] : 0xFF;
      text += Printf("%02X", b);
      sum += b;
    }
    text += Printf("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
  }
  return text + ":00000001FF\n";
}

// A listing record: header, 16 bytes a line, continuation lines indented.
std::string RecordModel(u16 bank, u16 logical, const u8* data, int count) {
  std::string text = Printf("%02x:%04x[%3x] -> ", bank, logical, static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    if (i != 0 && i % 16 == 0) text += "\n                ";
    text += Printf("%02x ", data[i]);
  }
  return text + "\n";
}

u16 CrcModel(const u8* bytes, std::size_t count, u16 crc) {
  for (std::size_t i = 0; i < count; ++i) crc = Crc16Update(bytes[i], kCrc16Polynomial, crc);
  return crc;
}

TEST(OutputTextTest, HexTextOfImagesOfEverySizeClass) {
  const std::size_t sizes[] = {0, 1, 31, 32, 33, 0x7FE0, 0x8000, 0x8000 + 40, 0x18000 + 5};
  for (std::size_t size : sizes) {
    std::vector<u8> image = RandomBytes(size, static_cast<unsigned>(size) + 1);
    EXPECT_EQ(MakeHexText(image), HexModel(image)) << size;
  }
  // Every byte value once, so that every digit pair appears.
  std::vector<u8> all(256);
  for (int b = 0; b < 256; ++b) all[static_cast<std::size_t>(b)] = static_cast<u8>(b);
  EXPECT_EQ(MakeHexText(all), HexModel(all));
}

// The HEX file is made in one buffer of room for the text at most: its
// contents are the whole text, for images of a segment and of several.
TEST(OutputTextTest, HexFileHoldsTheWholeText) {
  TempDir dir;
  const std::string path = dir / "image.HEX";
  for (std::size_t size : {std::size_t{0}, std::size_t{33}, 3 * std::size_t{0x8000} + 5}) {
    const std::vector<u8> image = RandomBytes(size, 7);
    ASSERT_TRUE(WriteHexFile(path, image, WriteDurability::kUnsynced)) << size;
    EXPECT_EQ(ReadBytes(path), HexModel(image)) << size;
  }
}

TEST(OutputTextTest, ListingRecordTexts) {
  struct Case {
    u16 bank;
    u16 logical;
    int count;
  } cases[] = {{0x00, 0x0000, 0},   {0x00, 0x0001, 1},   {0x12, 0xE000, 15},  {0x12, 0xE00F, 16},
               {0x3F, 0xABCD, 17},  {0xFF, 0xFFFF, 255}, {0x80, 0x1000, 256}, {0x01, 0x0190, 400},
               {0x7F, 0x0100, kListingRecordMax}, {0x1AB, 0x0020, 3}};
  ListingRecords records;
  std::string expected;
  for (const Case& c : cases) {
    std::vector<u8> bytes = RandomBytes(static_cast<std::size_t>(c.count), c.logical);
    std::string model = RecordModel(c.bank, c.logical, bytes.data(), c.count);
    std::string text;
    AppendRecordText(text, c.bank, c.logical, bytes.data(), c.count);
    EXPECT_EQ(text, model) << c.bank << ":" << c.logical << "[" << c.count << "]";
    records.Add(c.bank, c.logical, bytes.data(), static_cast<u16>(c.count));
    expected += model;
  }
  // Every length of a last line, after no full line and after one.
  for (int count = 0; count <= 33; ++count) {
    std::vector<u8> bytes = RandomBytes(static_cast<std::size_t>(count), static_cast<unsigned>(count) + 5);
    std::string text;
    AppendRecordText(text, 0x12, 0xE100, bytes.data(), count);
    EXPECT_EQ(text, RecordModel(0x12, 0xE100, bytes.data(), count)) << count;
  }
  std::FILE* file = std::tmpfile();
  ASSERT_TRUE(WriteRecordsText(file, records));
  EXPECT_EQ(ReadBack(file), expected);
  // Longer than a listing's record: the text alone is made, the record is
  // refused.
  for (int count : {kListingRecordMax + 1, 0x1000}) {
    std::vector<u8> longer = RandomBytes(static_cast<std::size_t>(count), 3);
    std::string text;
    AppendRecordText(text, 0x01, 0x0002, longer.data(), count);
    EXPECT_EQ(text, RecordModel(0x01, 0x0002, longer.data(), count)) << count;
    EXPECT_THROW(records.Add(0x01, 0x0002, longer.data(), static_cast<u16>(count)), xInternal) << count;
  }
}

TEST(OutputTextTest, CrcOfRunsOfEveryLengthAndStart) {
  const std::vector<u8> bytes = RandomBytes(1000, 7);
  const std::size_t lengths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 999, 1000};
  const u16 starts[] = {0x0000, 0x0001, 0x8000, 0xFFFF, 0x1D0F};
  for (std::size_t length : lengths) {
    for (u16 start : starts) {
      EXPECT_EQ(Crc16(bytes.data(), length, start), CrcModel(bytes.data(), length, start))
          << length << " from " << start;
    }
  }
  // Split anywhere, the running CRC carries over.
  for (std::size_t split : lengths) {
    EXPECT_EQ(Crc16(bytes.data() + split, bytes.size() - split, Crc16(bytes.data(), split)),
              CrcModel(bytes.data(), bytes.size(), 0))
        << split;
  }
}

class DebugPointDumpTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCompileSession(); }
  void TearDown() override { ResetCompileSession(); }

  static std::string Dump() {
    std::FILE* file = std::tmpfile();
    WriteDebugPointDump(file);
    return ReadBack(file);
  }
  // The dump from the table's order, each line made by printf.
  static std::string Model() {
    std::string text = Printf("a total of %u breakpoints\n", static_cast<unsigned>(gBrkptTable.BySource().size()));
    for (const KBrkptInfo* p : gBrkptTable.BySource()) {
      text += p->file.str();
      text += Printf("([%u,%u],", p->startLine, p->startColumn);
      text += Printf("[%u,%u]@", p->endLine, p->endColumn);
      text += Printf("[%u,%u])->", p->line, p->column);
      text += Addr24InWindow(p->address) ? Printf("%2x", Addr24Bank(p->address)) : "**";
      text += Printf(":%4x\n", Addr24Logical(p->address));
    }
    return text;
  }
};

TEST_F(DebugPointDumpTest, DumpOfManyPointsAndLongNames) {
  // Names short and long (one longer than the numbers' room of a whole
  // line many times over), numbers of every width, root and extended-memory
  // addresses.
  const std::string names[] = {"a.c", std::string(3000, 'm') + ".c", "dir/b.c", std::string(70000, 'z') + ".c"};
  std::mt19937 random(11);
  for (const std::string& name : names) {
    u16 line = static_cast<u16>(random() % 9 + 1);
    BeginDebugPointFile(name, line, 1, MakeAddr24(0, 0x100));
    for (int i = 0; i < 400; ++i) {
      line = static_cast<u16>(line + random() % 300);
      u16 column = static_cast<u16>(random() % 120 + 1);
      ADDR24 address = i % 3 == 0 ? MakeAddr24(static_cast<u32>(random() % 0x100), static_cast<u32>(0xE000 + i))
                                  : MakeAddr24(0, static_cast<u32>(random() % 0x10000));
      RegisterDebugPoint(name, line, column, address);
      if (i % 50 == 0) SaveDebugPointState();
    }
    EndDebugPointFile(static_cast<u16>(line + 1), 1, MakeAddr24(0, 0x200));
    SaveDebugPointState();
  }
  ASSERT_GT(gBrkptTable.BySource().size(), 1000u);
  std::string dump = Dump();
  ASSERT_GT(dump.size(), 4u * 64 * 1024);
  EXPECT_EQ(dump, Model());
}

}  // namespace

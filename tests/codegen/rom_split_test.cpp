// Per-ROM parts of an image, cut at the origins declared with splitbin.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asm_fixture.h"
#include "image/emit_cache.h"
#include "image/image_files.h"
#include "image/origins.h"
#include "image/rom_split.h"

namespace {

// A file that cannot be opened reads as an empty vector, so a missing part fails the comparison
// with its slice.
std::vector<u8> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test a patterned image at physical 0x10000..0x21FFF and a temporary directory for the
// part files.
class RomSplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in dir_, so paths may be built from it only
    // after this call.
    ASSERT_NE(mkdtemp(dir_), nullptr);
    image_.origin = 0x10000;
    image_.bytes.resize(0x12000);
    // k * 7 alone repeats every 256 bytes. The added page number makes offset 0x000 hold 00 and
    // offset 0x100 hold 01, so a cut misplaced by some pages is noticed.
    for (size_t k = 0; k < image_.bytes.size(); ++k) image_.bytes[k] = static_cast<u8>(k * 7 + (k >> 8));
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the parts go first; removing one that was not
    // written does no harm.
    for (int k = 0; k < 4; ++k) {
      std::remove(Part(k, ".bin").c_str());
      std::remove(Part(k, ".hex").c_str());
    }
    rmdir(dir_);
  }
  std::string Part(int k, const char* ext) const { return std::string(dir_) + "/test" + std::to_string(k) + ext; }
  // The image between two physical addresses.
  std::vector<u8> Slice(u32 from, u32 to) const {
    // The upper address is exclusive: Slice(0x1F000, 0x20000) takes offsets 0xF000 up to but not
    // including 0x10000.
    return std::vector<u8>(image_.bytes.begin() + (from - image_.origin), image_.bytes.begin() + (to - image_.origin));
  }
  void Xmem(const char* text) { ParseOriginDirective(2, gXmemCodeCache, text); }

  char dir_[32] = "/tmp/vek_romsplit_XXXXXX";
  BinaryImage image_;
  AsmSession session_{CpuKind::Quendle, false};
};

TEST_F(RomSplitTest, PartsEndWithTheLastByteBeforeTheSplitOriginsAndStartAtTheirContinuations) {
  // code1 is physical 0x1E000..0x1EFFF, code2 0x1F000..0x1FFFF, code3 from 0x21000.
  Xmem("code1 0x10 0xE000 0x1000 apply");
  Xmem("code2 0x11 0xE000 0x1000 follows code1 splitbin");
  Xmem("code3 0x13 0xE000 0x1000 follows code2 splitbin");
  ASSERT_TRUE(session_.Messages().empty());
  ASSERT_TRUE(SplitImagesByRom(std::string(dir_) + "/test.c", image_));
  EXPECT_EQ(ReadFile(Part(0, ".bin")), Slice(0x10000, 0x1F000));
  // The gap 0x20000..0x20FFF between code2 and code3 belongs to no part.
  EXPECT_EQ(ReadFile(Part(1, ".bin")), Slice(0x1F000, 0x20000));
  EXPECT_EQ(ReadFile(Part(2, ".bin")), Slice(0x21000, 0x22000));
  EXPECT_FALSE(std::ifstream(Part(3, ".bin")).good());
  for (int k = 0; k < 3; ++k) {
    std::ifstream hex(Part(k, ".hex"));
    std::string text((std::istreambuf_iterator<char>(hex)), std::istreambuf_iterator<char>());
    std::vector<u8> bytes = ReadFile(Part(k, ".bin"));
    EXPECT_EQ(text, MakeHexText(bytes)) << k;
  }
}

TEST_F(RomSplitTest, NoSplitOriginWritesNothingAndAnImageEndingEarlyStops) {
  Xmem("code1 0x10 0xE000 0x1000 apply");
  Xmem("code2 0x11 0xE000 0x1000 follows code1");
  ASSERT_TRUE(SplitImagesByRom(std::string(dir_) + "/test.c", image_));
  EXPECT_FALSE(std::ifstream(Part(0, ".bin")).good());
  // The continuation lies past the image: one part only.
  Xmem("far 0x40 0xE000 0x1000 follows code2 splitbin");
  // The origin far starts at 0x40000 + 0xE000 = 0x4E000, beyond the image's end at 0x22000. Part 0
  // still ends with the last byte of code2.
  ASSERT_TRUE(SplitImagesByRom(std::string(dir_) + "/test.c", image_));
  EXPECT_EQ(ReadFile(Part(0, ".bin")), Slice(0x10000, 0x20000));
  EXPECT_FALSE(std::ifstream(Part(1, ".bin")).good());
}

}  // namespace

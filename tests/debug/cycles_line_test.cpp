// Listing lines and the clock cycles read back from them.
#include <gtest/gtest.h>

#include "debug/disasm_line.h"
#include "isa/cycle_tables.h"
#include "tests/debug/decode.h"

namespace {

struct LineCase {
  std::vector<u8> bytes;
  const char* cycles;  // columns 40-43
};

std::string FormatHex(u8 byte) {
  const char* digits = "0123456789ABCDEF";
  return {digits[byte >> 4], digits[byte & 15]};
}

std::string Line(const std::vector<u8>& bytes, ADDR24 at, i16* cycleValue) {
  Decoded d = Decode(Cpu::Quendle, bytes, at);
  std::vector<u8> padded = bytes;
  padded.resize(4, 0);
  return FormatDisassemblyLineText(at, padded.data(), d.length, d.text.c_str(), cycleValue);
}

TEST(CyclesLine, CycleFieldOfEachInstruction) {
  const LineCase cases[] = {
      {{0x00}, "   2"},
      {{0x7E}, "   5"},
      {{0xCD, 0x00, 0x10}, "  12"},
      {{0xC9}, "   8"},
      {{0xC0}, " 8/2"},
      {{0xED, 0xB0}, "6+7n"},
      {{0xED, 0xB8}, "6+7n"},
      {{0xD3, 0xED, 0xB0}, "8+6n"},
      {{0xDB, 0xED, 0xB0}, "8+7n"},
      {{0xDB, 0x3A, 0x30, 0x00}, "  11"},
      {{0xD3, 0x77}, "   7"},
      {{0xD3, 0x7E}, "   7"},
      {{0x76, 0x78}, "   4"},
      {{0xCB, 0x00}, "   4"},
      {{0xCB, 0x46}, "   7"},
      {{0xCB, 0xC6}, "  10"},
      {{0xDD, 0xCB, 0x03, 0x46}, "  10"},
      {{0xDD, 0xCB, 0x03, 0xC6}, "  13"},
      {{0xDD, 0x7E, 0x05}, "   9"},
      {{0xFD, 0xE4, 0x02}, "  11"},
      {{0xED, 0x45}, "  13"},
      {{0xED, 0xFF}, "   0"},
  };
  for (const LineCase& c : cases) {
    i16 value = -1;
    std::string line = Line(c.bytes, 0x1000, &value);
    ASSERT_EQ(line.size(), 44u) << line;
    EXPECT_EQ(line.substr(40), c.cycles) << line;
    bool marker = std::string(c.cycles).find_first_of("n/") != std::string::npos;
    if (marker) EXPECT_EQ(value, 0) << line;
    else EXPECT_EQ(value, std::stoi(c.cycles)) << line;
  }
}

TEST(CyclesLine, ColumnsOfTheLine) {
  i16 value = 0;
  EXPECT_EQ(Line({0x3E, 0x37}, 0x1000, &value), "   1000 3E37     ld    a,37                4");
  EXPECT_EQ(Line({0x00}, MakeAddr24(0x12, 0xE345), &value), "12:e345 00       nop                       2");
  // Texts longer than the field are cut at 23 characters.
  std::string line = Line({0xD3, 0xDD, 0xCB, 0x05}, 0x2000, &value);
  EXPECT_EQ(line.size(), 44u);
  EXPECT_EQ(line.substr(8, 9), "D3DDCB05 ");
  // A cut-off instruction shows only the bytes that exist, and no cycles.
  const u8 cut[] = {0xDD, 0xCB};
  EXPECT_EQ(FormatCutOffLineText(0x1000, cut, 2), "   1000 DDCB     (instruction cut off)");
  const u8 longer[] = {0x76, 0xDD, 0xCB, 0x05, 0x00};
  EXPECT_EQ(FormatCutOffLineText(0x1000, longer, 5), "   1000 76DDCB05 (instruction cut off)");
}

// The cycle tables are the Quendle's: a Z180 line ends with its text, with no
// cycle field and no cycle value, whichever page its opcode is on.
TEST(CyclesLine, Z180LinesHaveNoCycleField) {
  const std::vector<u8> cases[] = {{0x00},       {0x7E},       {0xCD, 0x00, 0x10},       {0xC9},
                                   {0xC0},       {0xED, 0xB0}, {0xED, 0x4C},             {0xCB, 0x46},
                                   {0xDD, 0x7E, 0x05}, {0xFD, 0xCB, 0x03, 0xC6}};
  for (const std::vector<u8>& bytes : cases) {
    Decoded d = Decode(Cpu::Z180, bytes, 0x1000);
    std::vector<u8> padded = bytes;
    padded.resize(4, 0);
    i16 value = -1;
    const std::string line = FormatDisassemblyLineText(0x1000, padded.data(), d.length, d.text.c_str(), &value);
    std::string expected = "   1000 ";
    for (u8 b : bytes) expected += FormatHex(b);
    expected.resize(17, ' ');
    expected += d.text.substr(0, d.text.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, expected);
    EXPECT_EQ(value, 0) << line;
  }
}

TEST(CyclesLine, ReadsHandWrittenLines) {
  EXPECT_EQ(ClockCycles("   0000 00       nop"), 2);
  EXPECT_EQ(ClockCycles("   0000 C0       ret   nz"), 255);
  EXPECT_EQ(ClockCycles("   0000 EDB0     ldir"), 100);
  EXPECT_EQ(ClockCycles("   0000 D3EDB0   ioi ldir"), 101);
  EXPECT_EQ(ClockCycles("   0000 76EDB0   ldir"), 102);
  EXPECT_EQ(ClockCycles("   0000 7677     ld    (hl)',a"), 8);  // altd adds 2
  EXPECT_EQ(ClockCycles("   0000 7676E3"), 4 + 2);               // 76 after a prefix reads E3
  EXPECT_EQ(ClockCycles(""), 2);                                 // no digits: opcode 0
}

TEST(CyclesLine, PrefixExtraCyclesByRow) {
  struct Case {
    u8 first;
    u32 packed;
    i16 extra;
  };
  const Case cases[] = {
      {0x76, 0x78000000, 2},  {0xDB, 0x3A300000, 2},  {0x00, 0x7E000000, 0},
      {0xD3, 0x77000000, 1},  // ld (hl),r
      {0xD3, 0x7E000000, 2},  // ld a,(hl)
      {0xD3, 0x32300000, 1},  // ld (nn),a
      {0xD3, 0x36000000, 1},  // ld (hl),n
      {0xD3, 0xEDB00000, 1},  // ldir
      {0xD3, 0xED430000, 1},  // ld (nn),bc
      {0xD3, 0xED4B0000, 2},  // ld bc,(nn)
      {0xD3, 0xDD770500, 1},  // ld (ix+d),a
      {0xD3, 0xDDCB0586, 1},  // res 0,(ix+d)
      {0xD3, 0xDDCB05C6, 2},  // set 0,(ix+d)
      {0xD3, 0xDDCB0546, 2},  // bit 0,(ix+d)
      {0xD3, 0xCB860000, 1},  // res 0,(hl)
      {0xD3, 0xCBC60000, 2},  // set 0,(hl)
      {0xD3, 0xCB460000, 2},  // bit 0,(hl)
      {0xD3, 0xF4020000, 1},  // ld (ix+d),hl
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrefixExtraCycles(c.first, c.packed), c.extra) << std::hex << int(c.first) << " " << c.packed;
}

}  // namespace

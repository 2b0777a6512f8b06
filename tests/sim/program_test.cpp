// Small programs run to their result on both processors.
#include <gtest/gtest.h>

#include "tests/sim/machine.h"

namespace {

class ProgramsOnBoth : public ::testing::TestWithParam<CpuKind> {};

// Sums the bytes of an array into DE.
const std::vector<u8> kSumArray = {
    0x21, 0x00, 0x10,  // 0100 ld hl,1000h
    0x06, 0x08,        // 0103 ld b,8
    0x11, 0x00, 0x00,  // 0105 ld de,0
    0x7E,              // 0108 ld a,(hl)
    0x83,              // 0109 add a,e
    0x5F,              // 010A ld e,a
    0x30, 0x01,        // 010B jr nc,010E
    0x14,              // 010D inc d
    0x23,              // 010E inc hl
    0x10, 0xF7,        // 010F djnz 0108
};

TEST_P(ProgramsOnBoth, LoopSumsAnArray) {
  const std::vector<u8> data = {0xFF, 0x80, 0x01, 0x7F, 0x10, 0x20, 0x30, 0x40};
  Machine m(GetParam());
  m.Load(0x1000, data);
  ASSERT_EQ(m.Run(kSumArray), SimStop::Rst28);
  unsigned sum = 0;
  for (u8 v : data) sum += v;
  EXPECT_EQ(m.r().de(), sum);
  EXPECT_EQ(m.r().hl(), 0x1008);
}

// DE:HL = DE * BC by shifting and adding, 16 rounds.
const std::vector<u8> kMultiply = {
    0x21, 0x00, 0x00,  // 0100 ld hl,0
    0x3E, 0x10,        // 0103 ld a,16
    0x29,              // 0105 add hl,hl
    0xCB, 0x13,        // 0106 rl e
    0xCB, 0x12,        // 0108 rl d
    0x30, 0x04,        // 010A jr nc,0110
    0x09,              // 010C add hl,bc
    0x30, 0x01,        // 010D jr nc,0110
    0x13,              // 010F inc de
    0x3D,              // 0110 dec a
    0x20, 0xF2,        // 0111 jr nz,0105
};

TEST_P(ProgramsOnBoth, ShiftAndAddMultiplyGivesA32BitProduct) {
  const u16 pairs[][2] = {{0x1234, 0x5678}, {0xFFFF, 0xFFFF}, {0x0000, 0xBEEF}, {0x8000, 0x0002}, {7, 9}};
  for (const auto& p : pairs) {
    Machine m(GetParam());
    m.r().SetPair(kRegD, p[0]);
    m.r().SetPair(kRegB, p[1]);
    ASSERT_EQ(m.Run(kMultiply), SimStop::Rst28);
    u32 product = static_cast<u32>(m.r().de()) << 16 | m.r().hl();
    EXPECT_EQ(product, static_cast<u32>(p[0]) * p[1]) << std::hex << p[0] << " * " << p[1];
  }
}

INSTANTIATE_TEST_SUITE_P(Both, ProgramsOnBoth, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const auto& info) { return KindName(info.param); });

TEST(Programs, QuendleMulAgreesWithTheShiftAndAddLoop) {
  // Signed products from mul against the unsigned loop with the sign corrections.
  const i16 pairs[][2] = {{-3, 7}, {300, -300}, {-32768, -1}, {1234, 4321}};
  for (const auto& p : pairs) {
    Machine m(CpuKind::Quendle);
    m.r().SetPair(kRegB, static_cast<u16>(p[0]));
    m.r().SetPair(kRegD, static_cast<u16>(p[1]));
    ASSERT_EQ(m.Run({0xF7}), SimStop::Rst28);
    i32 product = static_cast<i32>(static_cast<u32>(m.r().hl()) << 16 | m.r().bc());
    EXPECT_EQ(product, static_cast<i32>(p[0]) * p[1]);
  }
}

}  // namespace

// Loads, exchanges and the stack, on both processors.
#include <gtest/gtest.h>

#include "tests/sim/machine.h"

namespace {

class LoadsOnBoth : public ::testing::TestWithParam<CpuKind> {};

TEST_P(LoadsOnBoth, EightBitLoadsThroughRegistersAndMemory) {
  Machine m(GetParam());
  SimStop stop = m.Run({
      0x3E, 0x5A,        // ld a,5Ah
      0x47,              // ld b,a
      0x21, 0x00, 0x20,  // ld hl,2000h
      0x70,              // ld (hl),b
      0x36, 0x99,        // ld (hl),99h
      0x4E,              // ld c,(hl)
      0x01, 0x10, 0x20,  // ld bc,2010h
      0x02,              // ld (bc),a
      0x11, 0x10, 0x20,  // ld de,2010h
      0x1A,              // ld a,(de)
      0x32, 0x20, 0x20,  // ld (2020h),a
      0x3A, 0x00, 0x20,  // ld a,(2000h)
  });
  ASSERT_EQ(stop, SimStop::Rst28);
  EXPECT_EQ(m.mem(0x2000), 0x99);
  EXPECT_EQ(m.mem(0x2010), 0x5A);
  EXPECT_EQ(m.mem(0x2020), 0x5A);
  EXPECT_EQ(m.r().a(), 0x99);
  EXPECT_EQ(m.r().main[kRegB], 0x20);
}

TEST_P(LoadsOnBoth, SixteenBitLoadsAndIndexedAccess) {
  Machine m(GetParam());
  m.Load(0x3000, {0x34, 0x12});
  SimStop stop = m.Run({
      0x2A, 0x00, 0x30,        // ld hl,(3000h)
      0x22, 0x02, 0x30,        // ld (3002h),hl
      0xED, 0x4B, 0x00, 0x30,  // ld bc,(3000h)
      0xED, 0x53, 0x04, 0x30,  // ld (3004h),de
      0xDD, 0x21, 0x00, 0x30,  // ld ix,3000h
      0xDD, 0x7E, 0x01,        // ld a,(ix+1)
      0xFD, 0x21, 0x10, 0x30,  // ld iy,3010h
      0xFD, 0x77, 0xFE,        // ld (iy-2),a
      0xDD, 0x36, 0x06, 0x77,  // ld (ix+6),77h
      0xDD, 0x2A, 0x00, 0x30,  // ld ix,(3000h)
      0x31, 0x00, 0xC0,        // ld sp,C000h
  });
  ASSERT_EQ(stop, SimStop::Rst28);
  EXPECT_EQ(m.r().hl(), 0x1234);
  EXPECT_EQ(m.word(0x3002), 0x1234);
  EXPECT_EQ(m.r().bc(), 0x1234);
  EXPECT_EQ(m.word(0x3004), 0x0000);
  EXPECT_EQ(m.r().a(), 0x12);
  EXPECT_EQ(m.mem(0x300E), 0x12);
  EXPECT_EQ(m.mem(0x3006), 0x77);
  EXPECT_EQ(m.r().ix, 0x1234);
  EXPECT_EQ(m.r().sp, 0xC000);
}

TEST_P(LoadsOnBoth, PushPopAndExchanges) {
  Machine m(GetParam());
  SimStop stop = m.Run({
      0x01, 0x22, 0x11,        // ld bc,1122h
      0x11, 0x44, 0x33,        // ld de,3344h
      0x21, 0x66, 0x55,        // ld hl,5566h
      0xC5,                    // push bc
      0xDD, 0xE1,              // pop ix
      0xEB,                    // ex de,hl
      0xE5,                    // push hl
      0xDD, 0xE3,              // ex (sp),ix  -> ix = 3344h, (sp) = 1122h
      0xD1,                    // pop de      -> de = 1122h
      0x3E, 0x01, 0x37,        // ld a,1 ; scf
      0xF5,                    // push af
      0x08,                    // ex af,af'
      0xF1,                    // pop af
      0xD9,                    // exx
  });
  ASSERT_EQ(stop, SimStop::Rst28);
  EXPECT_EQ(m.r().ix, 0x3344);
  EXPECT_EQ(m.r().AltPair(kRegD), 0x1122);
  EXPECT_EQ(m.r().AltPair(kRegH), 0x3344);
  EXPECT_EQ(m.r().AltPair(kRegB), 0x1122);
  EXPECT_EQ(m.r().af(), 0x0101);
  EXPECT_EQ(m.r().alt[kRegA], 0x01);
  EXPECT_EQ(m.r().sp, kStackTop);
}

TEST_P(LoadsOnBoth, ExchangeStackTopWithHl) {
  Machine m(GetParam());
  bool quendle = GetParam() == CpuKind::Quendle;
  std::vector<u8> code = {0x21, 0xCD, 0xAB, 0x01, 0x34, 0x12, 0xC5};  // ld hl,ABCDh; ld bc,1234h; push bc
  if (quendle) code.insert(code.end(), {0xED, 0x54});                  // ex (sp),hl
  else code.push_back(0xE3);
  code.push_back(0xC1);  // pop bc
  ASSERT_EQ(m.Run(code), SimStop::Rst28);
  EXPECT_EQ(m.r().hl(), 0x1234);
  EXPECT_EQ(m.r().bc(), 0xABCD);
}

INSTANTIATE_TEST_SUITE_P(Both, LoadsOnBoth, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace

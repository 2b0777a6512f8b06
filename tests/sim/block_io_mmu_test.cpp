// Block moves, I/O and the memory-management registers.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/sim/machine.h"

namespace {

class BlockOnBoth : public ::testing::TestWithParam<CpuKind> {};

TEST_P(BlockOnBoth, LdirCopiesForwardAndLddrBackward) {
  Machine m(GetParam());
  m.Load(0x2000, {1, 2, 3, 4, 5});
  ASSERT_EQ(m.Run({0x21, 0x00, 0x20, 0x11, 0x00, 0x30, 0x01, 0x05, 0x00, 0xED, 0xB0,    // ldir 2000 -> 3000
                   0x21, 0x03, 0x20, 0x11, 0x04, 0x20, 0x01, 0x04, 0x00, 0xED, 0xB8}),  // lddr: shift up one
            SimStop::Rst28);
  for (u16 i = 0; i < 5; ++i) EXPECT_EQ(m.mem(static_cast<u16>(0x3000 + i)), i + 1);
  const u8 shifted[] = {1, 1, 2, 3, 4};
  for (u16 i = 0; i < 5; ++i) EXPECT_EQ(m.mem(static_cast<u16>(0x2000 + i)), shifted[i]);
  EXPECT_EQ(m.r().bc(), 0);
  EXPECT_EQ(m.r().hl(), 0x1FFF);
  EXPECT_EQ(m.r().de(), 0x2000);
  EXPECT_EQ(m.r().f() & kFlagPV, 0);
}

TEST_P(BlockOnBoth, LdiLoopEndsWhenTheCountRunsOut) {
  // The inline copy loop: ldi ; jp pe/lo,loop.
  Machine m(GetParam());
  m.Load(0x2000, {9, 8, 7});
  ASSERT_EQ(m.Run({0x21, 0x00, 0x20, 0x11, 0x00, 0x30, 0x01, 0x03, 0x00,
                   0xED, 0xA0,           // 0109 ldi
                   0xEA, 0x09, 0x01}),   // jp pe,0109
            SimStop::Rst28);
  EXPECT_EQ(m.mem(0x3000), 9);
  EXPECT_EQ(m.mem(0x3002), 7);
  EXPECT_EQ(m.mem(0x3003), 0);
  EXPECT_EQ(m.r().bc(), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, BlockOnBoth, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const auto& info) { return KindName(info.param); });

TEST(BlockIo, Z180CompareRepeatStopsAtTheMatch) {
  Machine m(CpuKind::Z180);
  m.Load(0x2000, {1, 2, 3, 4});
  ASSERT_EQ(m.Run({0x21, 0x00, 0x20, 0x01, 0x04, 0x00, 0x3E, 0x03, 0xED, 0xB1}), SimStop::Rst28);  // cpir
  EXPECT_EQ(m.r().hl(), 0x2003);
  EXPECT_EQ(m.r().bc(), 1);
  EXPECT_EQ(m.r().f() & (kFlagZ | kFlagPV), kFlagZ | kFlagPV);
}

TEST(BlockIo, Z180PortsThroughEveryInstructionForm) {
  Machine m(CpuKind::Z180);
  m.cpu.Out(SimIoSpace::Internal, 0x0020, 0x5C);
  ASSERT_EQ(m.Run({0x01, 0x55, 0x01,  // ld bc,0155h
                   0x3E, 0x42,        // ld a,42h
                   0xED, 0x79,        // out (c),a
                   0xED, 0x58,        // in e,(c)
                   0x3E, 0x07,        // ld a,07h
                   0xD3, 0x10,        // out (10h),a -> port 0710h
                   0xED, 0x08, 0x20,  // in0 c,(20h)
                   0x16, 0x99,        // ld d,99h
                   0xED, 0x11, 0x21}),  // out0 (21h),d
            SimStop::Rst28);
  EXPECT_EQ(m.r().de() & 0xFF, 0x42);
  EXPECT_EQ(m.cpu.In(SimIoSpace::Internal, 0x0710), 0x07);
  EXPECT_EQ(m.r().main[kRegC], 0x5C);
  EXPECT_EQ(m.cpu.In(SimIoSpace::Internal, 0x0021), 0x99);
}

TEST(BlockIo, Z180MmuMapsCommonAreaThroughCbr) {
  Machine m(CpuKind::Z180);
  m.cpu.WritePhysical(0x20000, 0x77);  // page 12h at E000h
  m.cpu.WritePhysical(0x0E000, 0x11);  // the same logical address unmapped
  ASSERT_EQ(m.Run({0x3A, 0x00, 0xE0,        // ld a,(E000h)  before the mapping
                   0x47,                    // ld b,a
                   0x3E, 0xE0, 0xED, 0x39, 0x3A,  // out0 (3Ah),a  cbar: common area 1 from E000h
                   0x3E, 0x12, 0xED, 0x39, 0x38,  // out0 (38h),a  cbr = 12h
                   0x3A, 0x00, 0xE0,        // ld a,(E000h)
                   0xED, 0x08, 0x38}),      // in0 c,(38h)
            SimStop::Rst28);
  EXPECT_EQ(m.r().main[kRegB], 0x11);
  EXPECT_EQ(m.r().a(), 0x77);
  EXPECT_EQ(m.r().main[kRegC], 0x12);
  EXPECT_EQ(m.cpu.cbar(), 0xE0);
  EXPECT_EQ(m.cpu.WindowPage(), 0x12);
  EXPECT_EQ(m.cpu.ToPhysical(0xDFFF), 0xDFFFu);
}

class RecordingDevice : public SimIoDevice {
 public:
  u8 In(SimIoSpace space, u16 port) override {
    reads.emplace_back(space, port);
    return 0xA5;
  }
  void Out(SimIoSpace space, u16 port, u8 value) override { writes.emplace_back(space, port, value); }
  std::vector<std::tuple<SimIoSpace, u16>> reads;
  std::vector<std::tuple<SimIoSpace, u16, u8>> writes;
};

TEST(BlockIo, QuendlePrefixesSendMemoryOperandsToTheIoSpaces) {
  Machine m(CpuKind::Quendle);
  RecordingDevice device;
  m.cpu.SetIoDevice(&device);
  m.Load(0x0030, {0xEE});
  ASSERT_EQ(m.Run({0x21, 0x30, 0x00,        // ld hl,0030h
                   0x3E, 0x5A,              // ld a,5Ah
                   0xD3, 0x77,              // ioi ld (hl),a
                   0xDB, 0x3A, 0x34, 0x12,  // ioe ld a,(1234h)
                   0x46,                    // ld b,(hl)  memory again
                   0xDD, 0x21, 0x00, 0x40,  // ld ix,4000h
                   0xDB, 0xDD, 0x77, 0x02}),  // ioe ld (ix+2),a
            SimStop::Rst28);
  using T3 = std::tuple<SimIoSpace, u16, u8>;
  ASSERT_EQ(device.writes.size(), 2u);
  EXPECT_EQ(device.writes[0], T3(SimIoSpace::Internal, 0x0030, 0x5A));
  EXPECT_EQ(device.writes[1], T3(SimIoSpace::External, 0x4002, 0xA5));
  ASSERT_EQ(device.reads.size(), 1u);
  EXPECT_EQ(device.reads[0], std::make_tuple(SimIoSpace::External, u16{0x1234}));
  EXPECT_EQ(m.r().a(), 0xA5);
  EXPECT_EQ(m.r().main[kRegB], 0xEE);
  EXPECT_EQ(m.mem(0x0030), 0xEE);
}

TEST(BlockIo, QuendleIoPrefixedBlockMoveWritesToPorts) {
  Machine m(CpuKind::Quendle);
  m.Load(0x2000, {0x10, 0x20});
  ASSERT_EQ(m.Run({0x21, 0x00, 0x20, 0x11, 0x40, 0x00, 0x01, 0x02, 0x00, 0xDB, 0xED, 0xB0}),  // ioe ldir
            SimStop::Rst28);
  EXPECT_EQ(m.cpu.In(SimIoSpace::External, 0x0040), 0x10);
  EXPECT_EQ(m.cpu.In(SimIoSpace::External, 0x0041), 0x20);
  EXPECT_EQ(m.mem(0x0040), 0x00);
}

TEST(BlockIo, QuendleWindowAndSegmentsMapLogicalToPhysical) {
  Machine m(CpuKind::Quendle);
  m.cpu.WritePhysical(0x20000, 0x77);  // xpc 12h, E000h
  m.cpu.WritePhysical(0x18000, 0x88);  // dataseg 10h, 8000h
  m.cpu.WritePhysical(0x2D000, 0x99);  // stackseg 20h, D000h
  ASSERT_EQ(m.Run({0x3E, 0x12, 0xED, 0x67,  // ld a,12h ; ld xpc,a
                   0x3A, 0x00, 0xE0,        // ld a,(E000h)
                   0x47,                    // ld b,a
                   0x21, 0x12, 0x00, 0x3E, 0x10, 0xD3, 0x77,  // dataseg = 10h
                   0x2E, 0x11, 0x3E, 0x20, 0xD3, 0x77,        // stackseg = 20h
                   0x2E, 0x13, 0x3E, 0xD8, 0xD3, 0x77,        // segsize = D8h
                   0x3A, 0x00, 0x80, 0x4F,  // ld a,(8000h) ; ld c,a
                   0x3A, 0x00, 0xD0,        // ld a,(D000h)
                   0xED, 0x77, 0x57}),      // ld a,xpc ... then ld d,a
            SimStop::Rst28);
  EXPECT_EQ(m.r().main[kRegB], 0x77);
  EXPECT_EQ(m.r().main[kRegC], 0x88);
  EXPECT_EQ(m.r().main[kRegD], 0x12);
  EXPECT_EQ(m.cpu.segsize(), 0xD8);
  EXPECT_EQ(m.cpu.ToPhysical(0x7FFF), 0x7FFFu);
  EXPECT_EQ(m.cpu.ToPhysical(0xCFFF), 0x10000u + 0xCFFF);
  EXPECT_EQ(m.cpu.ToPhysical(0xD000), 0x2D000u);
  EXPECT_EQ(m.cpu.ToPhysical(0xFFFF), 0x12000u + 0xFFFF);
  EXPECT_EQ(m.cpu.In(SimIoSpace::Internal, 0x12), 0x10);
}

TEST(BlockIo, PhysicalAddressesWrapAtOneMegabyte) {
  SimCpu cpu(CpuKind::Quendle);
  cpu.SetXpc(0xFF);
  cpu.WritePhysical(0x100000 + 0x0DFFF, 0x42);  // wraps to 0DFFFh
  EXPECT_EQ(cpu.ReadPhysical(0x0DFFF), 0x42);
  EXPECT_EQ(cpu.ToPhysical(0xF000), (0xFF000u + 0xF000u) & 0xFFFFFu);
}

}  // namespace

namespace {

TEST(BlockIo, Z180BankSwitchJumpOfTheCodeGenerator) {
  // ld a,12h ; out0 (38h),a ; jp E000h  with common area 1 at E000h.
  Machine m(CpuKind::Z180);
  m.cpu.Out(SimIoSpace::Internal, 0x3A, 0xE0);
  m.cpu.WritePhysical(0x20000, 0x3C);  // inc a
  m.cpu.WritePhysical(0x20001, 0xEF);
  ASSERT_EQ(m.Run({0x3E, 0x12, 0xED, 0x39, 0x38, 0xC3, 0x00, 0xE0}), SimStop::Rst28);
  EXPECT_EQ(m.r().pc, 0xE001);
  EXPECT_EQ(m.r().a(), 0x13);
  EXPECT_EQ(m.cpu.WindowPage(), 0x12);
}

TEST(BlockIo, Z180InterruptStateReadsBackThroughLdAI) {
  // The code generator saves the interrupt state with ld a,i ; push af and
  // restores it with pop af ; jp po (skip the ei).
  Machine m(CpuKind::Z180);
  ASSERT_EQ(m.Run({0xFB, 0xED, 0x57, 0xF5, 0xF3, 0xED, 0x57, 0xC1}), SimStop::Rst28);  // ei; ld a,i; push af; di; ld a,i; pop bc
  EXPECT_EQ(m.r().main[kRegC] & kFlagPV, kFlagPV);
  EXPECT_EQ(m.r().f() & kFlagPV, 0);
  EXPECT_FALSE(m.r().iff1);
}

}  // namespace

// Jumps, calls, returns, restarts, stops and cycle counting.
#include <gtest/gtest.h>

#include "tests/sim/machine.h"

namespace {

class FlowOnBoth : public ::testing::TestWithParam<CpuKind> {};

TEST_P(FlowOnBoth, ConditionalJumpsFollowTheFlags) {
  Machine m(GetParam());
  // bc counts the instructions reached; inc bc leaves the flags alone.
  ASSERT_EQ(m.Run({
                0x06, 0x00,              // 0100 ld b,0
                0xAF,                    // 0102 xor a         z set, c clear
                0x28, 0x01, 0x00,        // 0103 jr z,+1 (skips the nop)
                0x03,                    // 0106 inc bc
                0x38, 0x01,              // 0107 jr c,+1       not taken
                0x03,                    // 0109 inc bc
                0xCA, 0x0E, 0x01,        // 010A jp z,010E
                0x00,                    // 010D nop (skipped)
                0xC2, 0x13, 0x01,        // 010E jp nz,0113    not taken
                0x03,                    // 0111 inc bc
                0x00,                    // 0112 nop
                0x18, 0x01,              // 0113 jr +1
                0x03,                    // 0115 inc bc (skipped)
            }),
            SimStop::Rst28);
  EXPECT_EQ(m.r().bc(), 3);
}

TEST_P(FlowOnBoth, DjnzLoopsAndRelativeTargetsWrapBackwards) {
  Machine m(GetParam());
  ASSERT_EQ(m.Run({0x06, 0x05, 0xAF, 0x3C, 0x10, 0xFD}), SimStop::Rst28);  // ld b,5; xor a; inc a; djnz -3
  EXPECT_EQ(m.r().a(), 5);
  EXPECT_EQ(m.r().main[kRegB], 0);
}

TEST_P(FlowOnBoth, CallsReturnsAndRestarts) {
  Machine m(GetParam());
  m.Load(0x0400, {0x3C, 0xC9});          // inc a; ret
  m.Load(0x0500, {0x3C, 0xB7, 0xC0, 0x3C, 0xC9});  // inc a; or a; ret nz; inc a; ret
  m.Load(0x0018, {0x3C, 0xC9});          // the rst 18h handler: inc a; ret
  m.Load(0x0600, {0xEF});
  ASSERT_EQ(m.Run({0xAF,                 // xor a
                   0xCD, 0x00, 0x04,     // call 0400
                   0xCD, 0x00, 0x05,     // call 0500 (returns early)
                   0xDF,                 // rst 18h
                   0x21, 0x00, 0x06,     // ld hl,0600
                   0xE9}),               // jp (hl)
            SimStop::Rst28);
  EXPECT_EQ(m.r().a(), 3);
  EXPECT_EQ(m.r().sp, kStackTop);
}

TEST_P(FlowOnBoth, Rst28StopsAtItsAddressUnlessDisabled) {
  Machine m(GetParam());
  ASSERT_EQ(m.Run({0x00}), SimStop::Rst28);
  EXPECT_EQ(m.r().pc, kCodeAt + 1);
  EXPECT_EQ(m.cpu.stopAddress(), kCodeAt + 1);
  EXPECT_EQ(m.cpu.instructions(), 1u);
  // Run on: the restart executes when the hook is off.
  m.Load(0x0028, {0xEF});
  m.cpu.SetStopAtRst28(false);
  EXPECT_EQ(m.cpu.Run(4), SimStop::CycleLimit);
  EXPECT_EQ(m.word(kStackTop - 2), kCodeAt + 2);
}

TEST_P(FlowOnBoth, UndefinedOpcodesTrapAtTheirFirstByte) {
  struct Case {
    std::vector<u8> code;
    const char* name;
  };
  std::vector<Case> cases = {
      {{0xED, 0xFF}, "ED FF"},
      {{0xCB, 0x30}, "CB 30"},
      {{0xDD, 0x00}, "DD before nop"},
      {{0xFD, 0xCB, 0x01, 0x00}, "indexed CB on a register"},
      {{0xDD, 0x44}, "index register halves"},
  };
  if (GetParam() == CpuKind::Quendle) cases.push_back({{0x76, 0x76, 0xD3, 0x76, 0xDB, 0x78}, "five prefixes"});
  if (GetParam() == CpuKind::Quendle) {
    cases.push_back({{0xED, 0x4C}, "mlt on the Quendle"});
    cases.push_back({{0xED, 0x40}, "in on the Quendle"});
  } else {
    cases.push_back({{0xED, 0x70}, "in (c) without register"});
    cases.push_back({{0xED, 0x31}, "out0 (n),(hl)"});
    cases.push_back({{0xDD, 0x7C}, "ld hl,ix on the Z180"});
  }
  for (const Case& c : cases) {
    Machine m(GetParam());
    std::vector<u8> code = {0x00, 0x00};
    code.insert(code.end(), c.code.begin(), c.code.end());
    ASSERT_EQ(m.Run(code), SimStop::Trap) << c.name;
    EXPECT_EQ(m.cpu.stopAddress(), kCodeAt + 2) << c.name;
    EXPECT_EQ(m.r().pc, kCodeAt + 2) << c.name;
    EXPECT_EQ(m.cpu.instructions(), 2u) << c.name;
  }
}

TEST_P(FlowOnBoth, CycleLimitStopsARunawayLoop) {
  Machine m(GetParam());
  ASSERT_EQ(m.Run({0x18, 0xFE}, 1000), SimStop::CycleLimit);  // jr $
  EXPECT_GE(m.cpu.cycles(), 1000u);
  EXPECT_LT(m.cpu.cycles(), 1010u);
}

INSTANTIATE_TEST_SUITE_P(Both, FlowOnBoth, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const auto& info) { return KindName(info.param); });

TEST(Flow, Z180HaltStopsPastItself) {
  Machine m(CpuKind::Z180);
  ASSERT_EQ(m.Run({0x00, 0x76, 0x3C}), SimStop::Halt);
  EXPECT_EQ(m.cpu.stopAddress(), kCodeAt + 1);
  EXPECT_EQ(m.r().pc, kCodeAt + 2);
  EXPECT_EQ(m.r().a(), 0);
}

TEST(Flow, Z180ConditionalCallAndOldRestarts) {
  Machine m(CpuKind::Z180);
  m.Load(0x0400, {0x3C, 0xC9});
  m.Load(0x0030, {0x3C, 0xC9});
  ASSERT_EQ(m.Run({0xAF, 0xC4, 0x00, 0x04, 0xCC, 0x00, 0x04, 0xF7}), SimStop::Rst28);  // call nz; call z; rst 30h
  EXPECT_EQ(m.r().a(), 2);
}

struct CycleCase {
  const char* name;
  std::vector<u8> code;  // without the closing rst 28h
  u64 cycles;
};

TEST(Flow, CyclesFollowTheTables) {
  const CycleCase cases[] = {
      {"nop", {0x00}, 2},
      {"ld a,(hl)", {0x7E}, 5},
      {"ret nc taken", {0x21, 0x06, 0x01, 0xE5, 0xB7, 0xD0}, 6 + 10 + 2 + 8},  // ld hl; push hl; or a; ret nc
      {"ret z not taken", {0x3C, 0xC8}, 2 + 2},
      {"call and ret", {0xCD, 0x04, 0x01, 0xEF, 0xC9}, 12 + 8},
      {"ldir of 3 bytes", {0x01, 0x03, 0x00, 0xED, 0xB0}, 6 + 6 + 7 * 3},
      {"bit 0,(ix+3)", {0xDD, 0xCB, 0x03, 0x46}, 10},
      {"set 0,(ix+3)", {0xDD, 0xCB, 0x03, 0xC6}, 13},
      {"bit 0,(hl)", {0xCB, 0x46}, 7},
  };
  for (const CycleCase& c : cases) {
    Machine m(CpuKind::Quendle);
    m.cpu.regs().ix = 0x2000;
    ASSERT_EQ(m.Run(c.code), SimStop::Rst28) << c.name;
    EXPECT_EQ(m.cpu.cycles(), c.cycles) << c.name;
  }
}

TEST(Flow, PrefixCyclesOnTheQuendle) {
  const CycleCase cases[] = {
      {"ioe ld a,(0030)", {0xDB, 0x3A, 0x30, 0x00}, 9 + 2},
      {"ioi ld (hl),a", {0xD3, 0x77}, 6 + 1},
      {"ioi ldir of 2", {0x01, 0x02, 0x00, 0xD3, 0xED, 0xB0}, 6 + 8 + 6 * 2},
      {"ioe ldir of 2", {0x01, 0x02, 0x00, 0xDB, 0xED, 0xB0}, 6 + 8 + 7 * 2},
      {"altd ld a,b", {0x76, 0x78}, 2 + 2},
  };
  for (const CycleCase& c : cases) {
    Machine m(CpuKind::Quendle);
    ASSERT_EQ(m.Run(c.code), SimStop::Rst28) << c.name;
    EXPECT_EQ(m.cpu.cycles(), c.cycles) << c.name;
  }
}

}  // namespace

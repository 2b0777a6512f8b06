// 8- and 16-bit arithmetic and logic with their flags, rotates and shifts.
#include <gtest/gtest.h>

#include "tests/sim/machine.h"

namespace {

struct AluCase {
  const char* name;
  u8 opcode;     // the register form with b as operand (80-BF), or a one-byte A instruction
  u8 a, b;
  bool carryIn;
  u8 result;     // A afterwards
  u8 flags;      // F afterwards
};

// Flags: S 80, Z 40, H 10, PV 04, N 02, C 01.
const AluCase kZ180Alu[] = {
    {"add overflow to negative", 0x80, 0x7F, 0x01, false, 0x80, 0x94},
    {"add wraps to zero", 0x80, 0xFF, 0x01, false, 0x00, 0x51},
    {"adc adds the carry", 0x88, 0x0F, 0x00, true, 0x10, 0x10},
    {"sub overflow to positive", 0x90, 0x80, 0x01, false, 0x7F, 0x16},
    {"sub borrows", 0x90, 0x00, 0x01, false, 0xFF, 0x93},
    {"sbc subtracts the carry", 0x98, 0x10, 0x0F, true, 0x00, 0x52},
    {"cp equal keeps a", 0xB8, 0x05, 0x05, false, 0x05, 0x42},
    {"cp below sets carry", 0xB8, 0x05, 0x06, false, 0x05, 0x93},
    {"and zero, even parity", 0xA0, 0x0F, 0xF0, false, 0x00, 0x54},
    {"or odd parity", 0xB0, 0x01, 0x02, false, 0x03, 0x04},
    {"or three bits, odd", 0xB0, 0x01, 0x06, false, 0x07, 0x00},
    {"xor clears a", 0xA8, 0x5A, 0x5A, false, 0x00, 0x44},
    {"inc a to 80h", 0x3C, 0x7F, 0x00, true, 0x80, 0x95},
    {"dec a to 7Fh", 0x3D, 0x80, 0x00, false, 0x7F, 0x16},
    {"dec a to zero", 0x3D, 0x01, 0x00, false, 0x00, 0x42},
    {"cpl keeps the other flags", 0x2F, 0x5A, 0x00, false, 0xA5, 0x16},
    {"rlca", 0x07, 0x81, 0x00, false, 0x03, 0x01},
    {"rrca", 0x0F, 0x01, 0x00, false, 0x80, 0x01},
    {"rla takes the carry", 0x17, 0x80, 0x00, true, 0x01, 0x01},
    {"rra takes the carry", 0x1F, 0x01, 0x00, false, 0x00, 0x01},
    {"scf", 0x37, 0x00, 0x00, false, 0x00, 0x01},
    {"ccf moves carry to h", 0x3F, 0x00, 0x00, true, 0x00, 0x10},
};

// Runs: ld a,A ; ld b,B ; (scf | or a) ; OP
void RunAlu(CpuKind kind, const AluCase& c) {
  Machine m(kind);
  std::vector<u8> code = {0x3E, c.a, 0x06, c.b, static_cast<u8>(c.carryIn ? 0x37 : 0xB7), c.opcode};
  ASSERT_EQ(m.Run(code), SimStop::Rst28) << c.name;
  EXPECT_EQ(m.r().a(), c.result) << c.name;
  u8 f = m.r().f();
  // or a before the operation leaves S, Z and PV from a; keep only what the case names.
  if (c.opcode == 0x37 || c.opcode == 0x3F || (c.opcode & 0xE7) == 0x07) f &= 0x13 | 0x01;
  u8 expected = c.flags;
  if (c.opcode == 0x37 || c.opcode == 0x3F || (c.opcode & 0xE7) == 0x07) expected &= 0x13;
  EXPECT_EQ(f, expected) << c.name;
}

TEST(Arithmetic, EightBitOperationsSetTheZ180Flags) {
  for (const AluCase& c : kZ180Alu) RunAlu(CpuKind::Z180, c);
}

TEST(Arithmetic, QuendleLogicalFlagFollowsTheHighNibble) {
  // The same arithmetic as the Z180; logical results set LV from the high nibble instead of parity.
  const AluCase cases[] = {
      {"add overflow", 0x80, 0x7F, 0x01, false, 0x80, 0x94},
      {"sub borrows", 0x90, 0x00, 0x01, false, 0xFF, 0x93},
      {"and zero", 0xA0, 0x0F, 0xF0, false, 0x00, 0x50},
      {"or low bits", 0xB0, 0x01, 0x02, false, 0x03, 0x00},
      {"or high bit", 0xB0, 0x10, 0x00, false, 0x10, 0x04},
      {"xor negative", 0xA8, 0xFF, 0x0F, false, 0xF0, 0x84},
  };
  for (const AluCase& c : cases) RunAlu(CpuKind::Quendle, c);
}

TEST(Arithmetic, DecimalAdjustAndNegate) {
  Machine m(CpuKind::Z180);
  // ld a,09h ; add a,01h ; daa  -> 10h
  ASSERT_EQ(m.Run({0x3E, 0x09, 0xC6, 0x01, 0x27}), SimStop::Rst28);
  EXPECT_EQ(m.r().a(), 0x10);
  EXPECT_EQ(m.r().f() & 0x01, 0);
  Machine n(CpuKind::Z180);
  // ld a,99h ; add a,01h ; daa  -> 00h with carry
  ASSERT_EQ(n.Run({0x3E, 0x99, 0xC6, 0x01, 0x27}), SimStop::Rst28);
  EXPECT_EQ(n.r().a(), 0x00);
  EXPECT_EQ(n.r().f() & 0x41, 0x41);
  Machine q(CpuKind::Quendle);
  ASSERT_EQ(q.Run({0x3E, 0x01, 0xED, 0x44}), SimStop::Rst28);  // neg 1
  EXPECT_EQ(q.r().a(), 0xFF);
  EXPECT_EQ(q.r().f(), 0x93);
}

TEST(Arithmetic, IncrementAndDecrementInMemoryAndIndexed) {
  for (CpuKind kind : {CpuKind::Z180, CpuKind::Quendle}) {
    Machine m(kind);
    m.Load(0x2000, {0xFF, 0x01});
    ASSERT_EQ(m.Run({0x21, 0x00, 0x20,         // ld hl,2000h
                     0x34,                     // inc (hl)
                     0xDD, 0x21, 0x00, 0x20,   // ld ix,2000h
                     0xDD, 0x35, 0x01}),       // dec (ix+1)
              SimStop::Rst28);
    EXPECT_EQ(m.mem(0x2000), 0x00) << KindName(kind);
    EXPECT_EQ(m.mem(0x2001), 0x00) << KindName(kind);
    EXPECT_EQ(m.r().f() & 0x42, 0x42) << KindName(kind);  // zero, subtract
  }
}

struct WordCase {
  const char* name;
  std::vector<u8> op;  // operates on hl with de
  u16 hl, de;
  bool carryIn;
  u16 result;
  u8 flagMask, flags;
};

TEST(Arithmetic, SixteenBitAddAndSubtract) {
  const WordCase cases[] = {
      {"add hl,de carries", {0x19}, 0x8000, 0x8000, false, 0x0000, 0x01, 0x01},
      {"add hl,de half carry", {0x19}, 0x0FFF, 0x0001, false, 0x1000, 0x11, 0x10},
      {"adc hl,de overflow", {0xED, 0x5A}, 0x7FFF, 0x0000, true, 0x8000, 0xD7, 0x94},
      {"sbc hl,de borrow", {0xED, 0x52}, 0x0000, 0x0001, false, 0xFFFF, 0xD7, 0x93},
      {"sbc hl,de zero", {0xED, 0x52}, 0x1235, 0x1234, true, 0x0000, 0xD7, 0x42},
  };
  for (CpuKind kind : {CpuKind::Z180, CpuKind::Quendle}) {
    for (const WordCase& c : cases) {
      Machine m(kind);
      std::vector<u8> code = {0x21, static_cast<u8>(c.hl), static_cast<u8>(c.hl >> 8),
                              0x11, static_cast<u8>(c.de), static_cast<u8>(c.de >> 8),
                              static_cast<u8>(c.carryIn ? 0x37 : 0xB7)};
      code.insert(code.end(), c.op.begin(), c.op.end());
      ASSERT_EQ(m.Run(code), SimStop::Rst28);
      EXPECT_EQ(m.r().hl(), c.result) << c.name << " " << KindName(kind);
      EXPECT_EQ(m.r().f() & c.flagMask, c.flags) << c.name << " " << KindName(kind);
    }
  }
}

struct ShiftCase {
  const char* name;
  u8 cbOpcode;  // operates on b
  u8 value;
  bool carryIn;
  u8 result;
  bool carryOut;
};

TEST(Arithmetic, RotatesAndShiftsOnRegistersAndMemory) {
  const ShiftCase cases[] = {
      {"rlc", 0x00, 0x81, false, 0x03, true},  {"rrc", 0x08, 0x01, false, 0x80, true},
      {"rl", 0x10, 0x80, true, 0x01, true},    {"rr", 0x18, 0x02, true, 0x81, false},
      {"sla", 0x20, 0xC1, true, 0x82, true},   {"sra", 0x28, 0x81, false, 0xC0, true},
      {"srl", 0x38, 0x81, false, 0x40, true},
  };
  for (const ShiftCase& c : cases) {
    Machine m(CpuKind::Z180);
    ASSERT_EQ(m.Run({0x06, c.value, static_cast<u8>(c.carryIn ? 0x37 : 0xB7), 0xCB, c.cbOpcode}), SimStop::Rst28);
    EXPECT_EQ(m.r().main[kRegB], c.result) << c.name;
    EXPECT_EQ((m.r().f() & 1) != 0, c.carryOut) << c.name;
    // The same operation on (hl) and on (iy+d).
    Machine n(CpuKind::Quendle);
    n.Load(0x2000, {c.value, c.value});
    ASSERT_EQ(n.Run({0x21, 0x00, 0x20, static_cast<u8>(c.carryIn ? 0x37 : 0xB7), 0xCB,
                     static_cast<u8>(c.cbOpcode + 6), 0xFD, 0x21, 0x00, 0x20,
                     static_cast<u8>(c.carryIn ? 0x37 : 0xB7), 0xFD, 0xCB, 0x01, static_cast<u8>(c.cbOpcode + 6)}),
              SimStop::Rst28);
    EXPECT_EQ(n.mem(0x2000), c.result) << c.name;
    EXPECT_EQ(n.mem(0x2001), c.result) << c.name;
  }
}

TEST(Arithmetic, BitSetAndReset) {
  Machine m(CpuKind::Z180);
  m.Load(0x2000, {0x00});
  ASSERT_EQ(m.Run({0x3E, 0x80,              // ld a,80h
                   0xCB, 0x7F,              // bit 7,a  -> nz, s
                   0xF5,                    // push af
                   0xCB, 0x47,              // bit 0,a  -> z
                   0x21, 0x00, 0x20,        // ld hl,2000h
                   0xCB, 0xDE,              // set 3,(hl)
                   0xCB, 0x87,              // res 0,a (no change)
                   0xCB, 0xBF,              // res 7,a
                   0xC1}),                  // pop bc  (flags of bit 7 in c)
            SimStop::Rst28);
  EXPECT_EQ(m.r().main[kRegC] & 0xD0, 0x90);  // s, h; not z
  EXPECT_EQ(m.r().f() & 0x50, 0x50);          // z, h from bit 0
  EXPECT_EQ(m.mem(0x2000), 0x08);
  EXPECT_EQ(m.r().a(), 0x00);
}

TEST(Arithmetic, Z180MultiplyAndTest) {
  Machine m(CpuKind::Z180);
  ASSERT_EQ(m.Run({0x11, 0x10, 0xFF,  // ld de,FF10h
                   0xED, 0x5C,        // mlt de -> FF * 10 = 0FF0h
                   0x3E, 0xF0,        // ld a,F0h
                   0xED, 0x64, 0x0F}),  // tst 0Fh -> zero, a unchanged
            SimStop::Rst28);
  EXPECT_EQ(m.r().de(), 0x0FF0);
  EXPECT_EQ(m.r().a(), 0xF0);
  EXPECT_EQ(m.r().f() & 0x50, 0x50);
}

}  // namespace

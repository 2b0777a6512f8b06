// The Quendle-only instructions, as the code generator uses them.
#include <gtest/gtest.h>

#include "tests/sim/machine.h"

namespace {

Machine Quendle() { return Machine(CpuKind::Quendle); }

std::vector<u8> LdHl(u16 v) { return {0x21, static_cast<u8>(v), static_cast<u8>(v >> 8)}; }
std::vector<u8> LdDe(u16 v) { return {0x11, static_cast<u8>(v), static_cast<u8>(v >> 8)}; }
std::vector<u8> LdBc(u16 v) { return {0x01, static_cast<u8>(v), static_cast<u8>(v >> 8)}; }
std::vector<u8> Cat(std::initializer_list<std::vector<u8>> parts) {
  std::vector<u8> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(Quendle, MulIsSignedWithTheProductInHlBc) {
  struct Case {
    u16 bc, de;
    u32 product;
  };
  const Case cases[] = {
      {0xFFFD, 0x0007, 0xFFFFFFEB},  // -3 * 7
      {0x7FFF, 0x7FFF, 0x3FFF0001},
      {0x8000, 0x8000, 0x40000000},
      {0x1234, 0x0000, 0x00000000},
  };
  for (const Case& c : cases) {
    Machine m = Quendle();
    ASSERT_EQ(m.Run(Cat({LdBc(c.bc), LdDe(c.de), {0xF7}})), SimStop::Rst28);
    EXPECT_EQ(m.r().hl(), c.product >> 16) << std::hex << c.bc << "*" << c.de;
    EXPECT_EQ(m.r().bc(), c.product & 0xFFFF) << std::hex << c.bc << "*" << c.de;
  }
  // The code generator's int multiply: ld b,h; ld c,l; mul; ld h,b; ld l,c.
  Machine m = Quendle();
  ASSERT_EQ(m.Run(Cat({LdHl(static_cast<u16>(-5)), LdDe(7), {0x44, 0x4D, 0xF7, 0x60, 0x69}})), SimStop::Rst28);
  EXPECT_EQ(m.r().hl(), static_cast<u16>(-35));
}

TEST(Quendle, BoolGivesZeroOrOneAndClearsCarry) {
  struct Case {
    u16 hl;
    u16 result;
  };
  for (Case c : {Case{0x1234, 1}, Case{0x8000, 1}, Case{0x0000, 0}}) {
    Machine m = Quendle();
    ASSERT_EQ(m.Run(Cat({LdHl(c.hl), {0x37, 0xCC}})), SimStop::Rst28);  // scf; bool hl
    EXPECT_EQ(m.r().hl(), c.result);
    EXPECT_EQ(m.r().f() & kFlagC, 0);
    EXPECT_EQ((m.r().f() & kFlagZ) != 0, c.result == 0);
  }
  // "bool hl", "ld l,h" loads 0 whatever HL held; bool ix through the prefix.
  Machine m = Quendle();
  ASSERT_EQ(m.Run(Cat({LdHl(0xBEEF), {0xCC, 0x6C, 0xDD, 0x21, 0x00, 0x50, 0xDD, 0xCC}})), SimStop::Rst28);
  EXPECT_EQ(m.r().hl(), 0);
  EXPECT_EQ(m.r().ix, 1);
}

TEST(Quendle, SixteenBitLogicAndRotates) {
  struct Case {
    const char* name;
    std::vector<u8> code;
    u16 hl, de;
    bool carryIn;
    u16 resultHl, resultDe;
    bool carryOut;
  };
  const Case cases[] = {
      {"and hl,de", {0xDC}, 0xF0F0, 0x3C3C, true, 0x3030, 0x3C3C, false},
      {"or hl,de", {0xEC}, 0xF000, 0x000F, true, 0xF00F, 0x000F, false},
      {"rr hl with carry", {0xFC}, 0x0003, 0, true, 0x8001, 0, true},
      {"rr hl without carry", {0xFC}, 0x8002, 0, false, 0x4001, 0, false},
      {"rr de", {0xFB}, 0, 0x0001, false, 0, 0x0000, true},
      {"rl de", {0xF3}, 0, 0x8001, true, 0, 0x0003, true},
      {"logical shift right: or a; rr hl", {0xB7, 0xFC}, 0x8002, 0, true, 0x4001, 0, false},
      // The signed-compare flip: add hl,hl; ccf; rr hl inverts the sign bit.
      {"sign flip of 8001h", {0x29, 0x3F, 0xFC}, 0x8001, 0, false, 0x0001, 0, false},
      {"sign flip of 0001h", {0x29, 0x3F, 0xFC}, 0x0001, 0, false, 0x8001, 0, false},
      {"sign flip of de", {0xF3, 0x3F, 0xFB}, 0, 0x7FFF, false, 0, 0xFFFF, false},
      // The one's complement: ex de,hl; bool hl; rr hl; scf; sbc hl,de.
      {"complement", {0xEB, 0xCC, 0xFC, 0x37, 0xED, 0x52}, 0x1234, 0, false, 0xEDCB, 0x1234, true},
  };
  for (const Case& c : cases) {
    Machine m = Quendle();
    std::vector<u8> code = Cat({LdHl(c.hl), LdDe(c.de), {static_cast<u8>(c.carryIn ? 0x37 : 0xB7)}, c.code});
    ASSERT_EQ(m.Run(code), SimStop::Rst28) << c.name;
    EXPECT_EQ(m.r().hl(), c.resultHl) << c.name;
    EXPECT_EQ(m.r().de(), c.resultDe) << c.name;
    EXPECT_EQ((m.r().f() & kFlagC) != 0, c.carryOut) << c.name;
  }
  Machine m = Quendle();
  ASSERT_EQ(m.Run(Cat({LdDe(0x00FF), {0xFD, 0x21, 0x0F, 0xF0, 0xFD, 0xEC, 0xDD, 0x21, 0x0F, 0xF0, 0xDD, 0xDC,
                                      0x37, 0xDD, 0xFC}})),
            SimStop::Rst28);  // or iy,de ; and ix,de ; scf ; rr ix
  EXPECT_EQ(m.r().iy, 0xF0FF);
  EXPECT_EQ(m.r().ix, 0x8007);
  EXPECT_EQ(m.r().f() & kFlagC, kFlagC);
}

TEST(Quendle, StackAndIndexRelativeWordLoads) {
  Machine m = Quendle();
  m.Load(kStackTop + 0x80, {0x34, 0x12});
  m.Load(0x3010, {0x78, 0x56});
  m.Load(0x4008, {0xBC, 0x9A});
  m.Load(0x5004, {0xF0, 0xDE});
  ASSERT_EQ(m.Run({0xC4, 0x80,              // ld hl,(sp+80h)  (the offset is unsigned)
                   0xD4, 0x02,              // ld (sp+2),hl
                   0xDD, 0xC4, 0x80,        // ld ix,(sp+80h)
                   0xDD, 0x21, 0x00, 0x30,  // ld ix,3000h
                   0xE4, 0x10,              // ld hl,(ix+16)
                   0xF4, 0xF0,              // ld (ix-16),hl
                   0xFD, 0x21, 0x00, 0x40,  // ld iy,4000h
                   0xFD, 0xE4, 0x08,        // ld hl,(iy+8)
                   0x22, 0x00, 0x60,        // ld (6000h),hl
                   0x21, 0x00, 0x50,        // ld hl,5000h
                   0xDD, 0xE4, 0x04,        // ld hl,(hl+4)
                   0xFD, 0x7D,              // ld iy,hl
                   0xDD, 0x7C,              // ld hl,ix
                   0x27, 0xFE}),            // add sp,-2
            SimStop::Rst28);
  EXPECT_EQ(m.word(kStackTop + 2), 0x1234);
  EXPECT_EQ(m.word(0x2FF0), 0x5678);
  EXPECT_EQ(m.word(0x6000), 0x9ABC);
  EXPECT_EQ(m.r().iy, 0xDEF0);
  EXPECT_EQ(m.r().hl(), 0x3000);
  EXPECT_EQ(m.r().sp, kStackTop - 2);
}

TEST(Quendle, LdpReachesPhysicalMemoryThroughA) {
  Machine m = Quendle();
  m.cpu.WritePhysical(0x51234, 0xCD);
  m.cpu.WritePhysical(0x51235, 0xAB);
  ASSERT_EQ(m.Run({0x3E, 0x03,              // ld a,3
                   0x21, 0x00, 0x40,        // ld hl,4000h
                   0xED, 0x64,              // ldp (hl),hl  -> 34000h
                   0x3E, 0x05,              // ld a,5
                   0xED, 0x6D, 0x34, 0x12,  // ldp hl,(1234h) -> 51234h
                   0xDD, 0x21, 0x11, 0x22,  // ld ix,2211h
                   0x3E, 0x01,              // ld a,1
                   0xDD, 0x65, 0xFF, 0xFF}),  // ldp (FFFFh),ix  -> 1FFFFh and 10000h
            SimStop::Rst28);
  EXPECT_EQ(m.cpu.ReadPhysical(0x34000), 0x00);
  EXPECT_EQ(m.cpu.ReadPhysical(0x34001), 0x40);
  EXPECT_EQ(m.r().hl(), 0xABCD);
  EXPECT_EQ(m.cpu.ReadPhysical(0x1FFFF), 0x11);
  EXPECT_EQ(m.cpu.ReadPhysical(0x10000), 0x22);
}

TEST(Quendle, LongJumpCallAndReturnCarryXpc) {
  Machine m = Quendle();
  // Page 05h at E100h is physical 05000h + E100h; page 12h at E000h is 20000h.
  m.cpu.LoadPhysical(0x13100, std::vector<u8>{0x3C, 0xED, 0x45}.data(), 3);       // inc a ; lret
  m.cpu.LoadPhysical(0x20000, std::vector<u8>{0x3C, 0xEF}.data(), 2);             // inc a ; rst 28h
  m.cpu.SetXpc(0x07);
  ASSERT_EQ(m.Run({0xAF,                          // xor a
                   0xCF, 0x00, 0xE1, 0x05,        // lcall 05:E100
                   0xED, 0x77, 0x47,              // ld a,xpc ; ld b,a
                   0x3E, 0x00,                    // ld a,0
                   0xC7, 0x00, 0xE0, 0x12}),      // ljp 12:E000
            SimStop::Rst28);
  EXPECT_EQ(m.r().main[kRegB], 0x07);  // lret put the caller's xpc back
  EXPECT_EQ(m.r().a(), 1);
  EXPECT_EQ(m.r().xpc, 0x12);
  EXPECT_EQ(m.r().pc, 0xE001);
  EXPECT_EQ(m.r().sp, kStackTop);
  // lcall pushed xpc above the return address.
  EXPECT_EQ(m.mem(kStackTop - 1), 0x07);
  EXPECT_EQ(m.word(kStackTop - 3), kCodeAt + 5);
}

TEST(Quendle, AltdWritesTheAlternateRegisters) {
  Machine m = Quendle();
  ASSERT_EQ(m.Run({0x3E, 0x10, 0x06, 0x05,  // ld a,10h ; ld b,5
                   0x76, 0x78,              // ld a',b
                   0x76, 0x80,              // altd add a,b  -> a' = 15h, f' from the add
                   0x21, 0x34, 0x12,        // ld hl,1234h
                   0x76, 0xCC,              // altd bool hl
                   0x11, 0x78, 0x56,        // ld de,5678h
                   0xED, 0x41,              // ld bc',de
                   0xED, 0x69,              // ld hl',bc   (bc = 0500h)
                   0x76, 0xEB}),            // altd ex de,hl -> de <-> hl'
            SimStop::Rst28);
  const SimRegisters& r = m.r();
  EXPECT_EQ(r.a(), 0x10);
  EXPECT_EQ(r.alt[kRegA], 0x15);
  EXPECT_EQ(r.main[kRegB], 0x05);
  EXPECT_EQ(r.AltPair(kRegB), 0x5678);
  EXPECT_EQ(r.de(), 0x0500);
  EXPECT_EQ(r.AltPair(kRegH), 0x5678);
  EXPECT_EQ(r.hl(), 0x1234);
  EXPECT_EQ(r.alt[kRegF] & kFlagZ, 0);
}

TEST(Quendle, ExchangeWithAlternateDe) {
  Machine m = Quendle();
  m.r().SetPair(kRegH, 0x1111);
  m.r().alt[kRegD] = 0x22;
  m.r().alt[kRegE] = 0x22;
  m.r().alt[kRegH] = 0x33;
  m.r().alt[kRegL] = 0x33;
  ASSERT_EQ(m.Run({0xE3}), SimStop::Rst28);  // ex de',hl
  EXPECT_EQ(m.r().hl(), 0x2222);
  EXPECT_EQ(m.r().AltPair(kRegD), 0x1111);
  Machine n = Quendle();
  n.r().alt[kRegD] = 0x22;
  n.r().alt[kRegE] = 0x22;
  n.r().alt[kRegH] = 0x33;
  n.r().alt[kRegL] = 0x33;
  ASSERT_EQ(n.Run({0x76, 0xE3}), SimStop::Rst28);  // altd ex de',hl -> de' <-> hl'
  EXPECT_EQ(n.r().AltPair(kRegD), 0x3333);
  EXPECT_EQ(n.r().AltPair(kRegH), 0x2222);
}

TEST(Quendle, InterruptPriorityStack) {
  Machine m = Quendle();
  ASSERT_EQ(m.Run({0xED, 0x56,  // ipset 1
                   0xED, 0x5E,  // ipset 3
                   0xED, 0x76,  // push ip
                   0xED, 0x5D,  // ipres
                   0xED, 0x5D,  // ipres
                   0xC5,        // push bc (keeps a word on the stack)
                   0xC1,        // pop bc
                   0xED, 0x7E}),  // pop ip
            SimStop::Rst28);
  EXPECT_EQ(m.r().ip, 0x07);
  EXPECT_EQ(m.r().sp, kStackTop);
  Machine n = Quendle();
  ASSERT_EQ(n.Run({0xED, 0x4E, 0xED, 0x5D}), SimStop::Rst28);  // ipset 2 ; ipres
  EXPECT_EQ(n.r().ip, 0x80);
}

TEST(Quendle, InterruptRegistersAndReti) {
  Machine m = Quendle();
  m.Load(0x0400, {0xED, 0x4D});  // reti
  ASSERT_EQ(m.Run({0x3E, 0x3F, 0xED, 0x4F,  // ld iir,a
                   0x3E, 0x1E, 0xED, 0x47,  // ld eir,a
                   0xED, 0x5F, 0x47,        // ld a,iir ; ld b,a
                   0xED, 0x57,              // ld a,eir
                   0x21, 0x18, 0x01, 0xE5,  // push 0118h, the return address
                   0x3E, 0x02, 0xF5, 0x33,  // push af ; inc sp  -> a byte 02h on top
                   0xC3, 0x00, 0x04}),      // jp 0400h  (reti pops ip, then the address)
            SimStop::Rst28);
  EXPECT_EQ(m.r().i, 0x3F);
  EXPECT_EQ(m.r().r, 0x1E);
  EXPECT_EQ(m.r().main[kRegB], 0x3F);
  EXPECT_EQ(m.r().ip, 0x02);
  EXPECT_EQ(m.r().pc, 0x0118);
}

}  // namespace

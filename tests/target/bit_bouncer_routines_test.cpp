// The bit routines over memory and the Quendle's I/O spaces, and the Z180's
// universal bouncer entering a function in extended memory, run in the
// emulator.
#include <gtest/gtest.h>

#include "tests/target/rt_runner.h"

namespace {

constexpr u16 kData = 0x9000;

class BitRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    auto& r = runners[GetParam()];
    if (!r) {
      std::vector<std::string> names = {"BIT", "SET", "RES"};
      if (GetParam() == CpuKind::Quendle) names.insert(names.end(), {"IBIT", "ISET", "IRES", "EBIT", "ESET", "ERES"});
      r = std::make_unique<RtRunner>(GetParam(), names);
    }
    return *r;
  }
  // Calls the routine on bit n at the address; checks the contract and
  // returns HL.
  u16 Call(const std::string& name, u16 address, u16 n) {
    RtOutcome o = Runner().Call(name, {.hl = 0x7777, .de = 0x2222, .bc = 0x1111}, {address, n, 0xBEEF});
    std::string what = name + " bit " + std::to_string(n);
    EXPECT_TRUE(o.Returned()) << what;
    EXPECT_EQ(o.Popped(), 0) << what << ": the caller drops the words";
    EXPECT_EQ(o.stackAfter[0], address) << what;
    EXPECT_EQ(o.stackAfter[1], n) << what;
    EXPECT_LE(o.after.hl(), 1) << what;
    EXPECT_EQ((o.after.f() & kFlagZ) != 0, o.after.hl() == 0) << what << ": Z follows HL";
    ExpectKept(Routine(name), o, what);
    return o.after.hl();
  }
};

TEST_P(BitRoutines, TestSetAndClearBitsAcrossTheBytes) {
  Machine& m = Runner().machine();
  const std::vector<u8> start = {0x78, 0x56, 0x34, 0x12, 0x80};
  m.Load(kData, start);
  // The host's bit n of the bytes.
  auto bit = [](const std::vector<u8>& bytes, u16 n) { return (bytes[n / 8] >> (n % 8)) & 1; };
  for (u16 n : {u16{0}, u16{3}, u16{5}, u16{7}, u16{8}, u16{10}, u16{15}, u16{20}, u16{31}, u16{39}})
    EXPECT_EQ(Call("BIT", kData, n), bit(start, n)) << "bit " << n;
  std::vector<u8> bytes = start;
  struct Step {
    const char* name;
    u16 n;
  };
  for (Step s : {Step{"SET", 0}, Step{"SET", 3}, Step{"SET", 31}, Step{"RES", 4}, Step{"RES", 4}, Step{"RES", 39},
                 Step{"SET", 16}}) {
    EXPECT_EQ(Call(s.name, kData, s.n), bit(bytes, s.n)) << s.name << " " << s.n << ": the old value";
    u8 mask = static_cast<u8>(1u << (s.n % 8));
    bytes[s.n / 8] = static_cast<u8>(std::string(s.name) == "SET" ? bytes[s.n / 8] | mask : bytes[s.n / 8] & ~mask);
    for (u16 i = 0; i < bytes.size(); ++i) EXPECT_EQ(m.mem(kData + i), bytes[i]) << s.name << " " << s.n;
  }
}

TEST_P(BitRoutines, TheQuendleReachesTheIoSpaces) {
  if (GetParam() != CpuKind::Quendle) GTEST_SKIP() << "the I/O forms are the Quendle's";
  SimCpu& cpu = Runner().machine().cpu;
  constexpr u16 kPort = 0x0120;
  struct Space {
    SimIoSpace space;
    const char* test;
    const char* set;
    const char* reset;
  };
  for (Space s : {Space{SimIoSpace::Internal, "IBIT", "ISET", "IRES"},
                  Space{SimIoSpace::External, "EBIT", "ESET", "ERES"}}) {
    cpu.Out(s.space, kPort + 1, 0x21);
    EXPECT_EQ(Call(s.test, kPort, 13), 1) << s.test;
    EXPECT_EQ(Call(s.test, kPort, 9), 0) << s.test;
    EXPECT_EQ(Call(s.set, kPort, 9), 0) << s.set;
    EXPECT_EQ(cpu.In(s.space, kPort + 1), 0x23) << s.set;
    EXPECT_EQ(Call(s.reset, kPort, 13), 1) << s.reset;
    EXPECT_EQ(cpu.In(s.space, kPort + 1), 0x03) << s.reset;
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, BitRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

// A function at E000h of page 22h (physical 30000h) called through a root
// bouncer (rst 30h, page, address) and the vector at 0030h: it finds its
// argument 4 bytes further up than after a plain call, the registers as the
// caller left them and its page selected; the caller gets the result and
// its own page back.
TEST(UniversalBouncer, EntersTheFunctionInItsPageAndReturnsToTheCallersPage) {
  RtRunner runner(CpuKind::Z180, {"_b_all"});
  Machine& m = runner.machine();
  const u16 bAll = runner.image().Address("_b_all");
  m.Load(0x0030, {0xC3, static_cast<u8>(bAll), static_cast<u8>(bAll >> 8)});
  m.Load(0x0200, {0xF7, 0x22, 0x00, 0xE0});
  const std::vector<u8> function = {
      0x22, 0x06, 0x90,        // ld (9006h),hl
      0xED, 0x43, 0x02, 0x90,  // ld (9002h),bc
      0xED, 0x53, 0x04, 0x90,  // ld (9004h),de
      0xED, 0x38, 0x38,        // in0 a,(38h)
      0x32, 0x00, 0x90,        // ld (9000h),a
      0x21, 0x06, 0x00,        // ld hl,6
      0x39,                    // add hl,sp
      0x7E, 0x23, 0x66, 0x6F,  // HL = the first argument
      0x29,                    // add hl,hl
      0x01, 0x22, 0x11,        // ld bc,1122h
      0x11, 0x44, 0x33,        // ld de,3344h
      0xC9,                    // ret
  };
  for (size_t i = 0; i < function.size(); ++i) m.cpu.WritePhysical(0x30000 + static_cast<u32>(i), function[i]);
  m.r().ix = 0x1357;
  m.r().iy = 0x2468;
  m.r().sp = kStackTop;
  SimRegisters before = m.r();
  const std::vector<u8> caller = {
      0x3E, 0xE0, 0xED, 0x39, 0x3A,  // the window at E000h
      0x3E, 0x05, 0xED, 0x39, 0x38,  // the caller's page 05h
      0x21, 0x2A, 0x00, 0xE5,        // push 42
      0x21, 0xEE, 0xEE,              // ld hl,EEEEh
      0x01, 0xBB, 0xBB,              // ld bc,BBBBh
      0x11, 0xDD, 0xDD,              // ld de,DDDDh
      0xCD, 0x00, 0x02,              // call the bouncer
      0xF1,                          // pop af
  };
  ASSERT_EQ(runner.Run(caller), SimStop::Rst28) << std::hex << m.cpu.stopAddress();
  EXPECT_EQ(m.cpu.stopAddress(), kCodeAt + caller.size());
  EXPECT_EQ(m.mem(0x9000), 0x22) << "the function's page while it runs";
  EXPECT_EQ(m.word(0x9002), 0xBBBB);
  EXPECT_EQ(m.word(0x9004), 0xDDDD);
  EXPECT_EQ(m.word(0x9006), 0xEEEE);
  EXPECT_EQ(m.r().hl(), 84);
  EXPECT_EQ(m.r().bc(), 0x1122);
  EXPECT_EQ(m.r().de(), 0x3344);
  EXPECT_EQ(m.cpu.cbr(), 0x05) << "the caller's page again";
  EXPECT_EQ(m.r().sp, kStackTop);
  EXPECT_EQ(m.r().ix, before.ix);
  EXPECT_EQ(m.r().iy, before.iy);
  EXPECT_EQ(m.r().alt, before.alt);
}

}  // namespace

// Integer conversions in registers and on the stack, on both processors.
#include <gtest/gtest.h>

#include "tests/target/rt_runner.h"

namespace {

// Pairs such as 7Fh/80h and 7FFFh/8000h straddle the sign bit of a byte and of a word; values
// above FFh show whether the char forms ignore the high byte.
const std::vector<u16> kShort = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x1234, 0xFEDC};
const std::vector<u32> kLong = {0, 1, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x12345678};

class ConversionRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    // Static because gtest builds a new fixture object for each test: the runner for a processor
    // is made on first use and shared, machine state included.
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    auto& r = runners[GetParam()];
    if (!r) {
      r = std::make_unique<RtRunner>(GetParam(),
                                     std::vector<std::string>{"Hc_Bl", "Hc_Bg", "Hi_Bl", "Hi_Bg", "Hu_Bl", "Hu_Bg",
                                                              "C__L", "C__G", "I__L", "I__G", "U__L", "U__G", "L__I",
                                                              "L__U", "G__I", "G__U"});
    }
    return *r;
  }
};

// The expected result, computed on the host. Char widens unsigned, from the low byte alone: FEDCh
// gives DCh. For 8000h, 'i' gives FFFF8000h, while any other letter zero-extends to 8000h.
u32 Widen(char from, u16 v) {
  if (from == 'c') return v & 0xFF;
  if (from == 'i') return static_cast<u32>(static_cast<i32>(static_cast<i16>(v)));
  return v;
}

TEST_P(ConversionRoutines, RegisterWidening) {
  for (const char* name : {"Hc_Bl", "Hc_Bg", "Hi_Bl", "Hi_Bg", "Hu_Bl", "Hu_Bg"}) {
    for (u16 v : kShort) {
      // DE and BC start nonzero, so a half of the result left unwritten shows up.
      RtOutcome o = Runner().Call(name, {.hl = v, .de = 0x5555, .bc = 0x6666});
      ASSERT_TRUE(o.Returned()) << name;
      EXPECT_EQ(o.BCDE(), Widen(name[1], v)) << name << " " << v;
      ExpectKept(Routine(name), o, std::to_string(v));
    }
  }
}

TEST_P(ConversionRoutines, StackWideningAndNarrowingKeepTheRegisters) {
  for (const char* name : {"C__L", "C__G", "I__L", "I__G", "U__L", "U__G"}) {
    for (u16 v : kShort) {
      RtOutcome o = Runner().Call(name, {.hl = 0x1111, .de = 0x2222, .bc = 0x3333}, {v, 0xBEEF});
      ASSERT_TRUE(o.Returned()) << name;
      // One word became two, so SP ends 2 bytes lower and the BEEFh guard moves from index 1 to 2.
      EXPECT_EQ(o.Popped(), -2) << name;
      u32 value = static_cast<u32>(o.stackAfter[1]) << 16 | o.stackAfter[0];
      EXPECT_EQ(value, Widen(static_cast<char>(name[0] - 'A' + 'a'), v)) << name << " " << v;
      EXPECT_EQ(o.stackAfter[2], 0xBEEF) << name;
      ExpectKept(Routine(name), o, std::to_string(v));
    }
  }
  for (const char* name : {"L__I", "L__U", "G__I", "G__U"}) {
    for (u32 v : kLong) {
      std::vector<u16> stack = Words(v);
      stack.push_back(0xBEEF);
      RtOutcome o = Runner().Call(name, {.hl = 0x1111, .de = 0x2222, .bc = 0x3333}, stack);
      ASSERT_TRUE(o.Returned()) << name;
      EXPECT_EQ(o.Popped(), 2) << name;
      // Narrowing keeps the low word without saturating: 12345678h leaves 5678h, 10000h leaves 0.
      EXPECT_EQ(o.stackAfter[0], static_cast<u16>(v)) << name << " " << v;
      EXPECT_EQ(o.stackAfter[1], 0xBEEF) << name;
      ExpectKept(Routine(name), o, std::to_string(v));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, ConversionRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           // Becomes the test name's suffix, which gtest requires to be unique and
                           // alphanumeric.
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

// The four-byte integer routines run in the emulator over a table of operands
// on both processors, against the host computing with 32-bit longs.
#include <gtest/gtest.h>

#include <functional>

#include "tests/target/rt_runner.h"

namespace {

// Calls the 32-bit routines with pairs from this table and compares BC:DE, or HL and the zero flag
// for truth values, with results worked out on the host. Binary and Unary place the operands in
// registers and on the stack, run the routine on the processor's shared runner and make the common
// checks before handing back the outcome. The divide helpers supply results where the host's own
// operators are undefined. The values lie around the word boundary at 0xFFFF and 0x10000 and the
// sign boundary at 0x7FFFFFFF and 0x80000000.
const std::vector<u32> kOperands = {0,          1,          2,          7,          100,        0xFFFF,
                                    0x8000,     0x10000,    0x12345678, 0x7FFFFFFF, 0x80000000, 0x80000001,
                                    0xFEDCBA98, 0xFFFF0000, 0xFFFFFF9C, 0xFFFFFFF9, 0xFFFFFFFE, 0xFFFFFFFF,
                                    0x00FF00FF, 0x40000000, 0x0001E240};

i32 S(u32 v) { return static_cast<i32>(v); }

// Returns either half of the division. By zero, the remainder is the dividend and the quotient is
// -1, or 1 for a negative dividend. Otherwise it truncates toward zero: 0xFFFFFF9C by 7 is -100 /
// 7, quotient -14 and remainder -2.
u32 SignedDivide(u32 a, u32 b, bool remainder) {
  if (b == 0) return remainder ? a : static_cast<u32>(S(a) < 0 ? 1 : -1);
  // The host must not work this one out: the quotient 2147483648 overflows a 32-bit int, which is
  // undefined and traps on some processors.
  if (a == 0x80000000 && b == 0xFFFFFFFF) return remainder ? 0 : a;
  return static_cast<u32>(remainder ? S(a) % S(b) : S(a) / S(b));
}

u32 UnsignedDivide(u32 a, u32 b, bool remainder) {
  // Unsigned division by zero has one fixed quotient, all ones, and leaves the dividend as
  // remainder.
  if (b == 0) return remainder ? a : 0xFFFFFFFF;
  return remainder ? a % b : a / b;
}

class LongRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    // Outlives the fixture object, which gtest makes anew for each test, so the routines are
    // loaded once per processor.
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    auto& r = runners[GetParam()];
    if (!r) {
      r = std::make_unique<RtRunner>(
          GetParam(), std::vector<std::string>{"L_add", "L_sub", "G_mul", "L_div", "G_div", "L_mod", "G_mod",
                                               "L_asl", "L_asr", "G_asr", "L_or", "L_xor", "L_and", "L_neg",
                                               "L_com", "L_not", "eq_4", "neq_4", "cl_lt", "cl_le", "cl_gt",
                                               "cl_ge", "cg_lt", "cg_le", "cg_gt", "cg_ge", "long_0"});
    }
    return *r;
  }
  // S op R with S pushed and R in BC:DE; the word above S must survive.
  RtOutcome Binary(const std::string& name, u32 s, u32 r) {
    std::vector<u16> stack = Words(s);
    stack.push_back(0xBEEF);
    // R's low word goes in DE and its high word in BC. HL carries no operand and gets a filler
    // value.
    RtOutcome o = Runner().Call(name, {.hl = 0x7E57, .de = static_cast<u16>(r), .bc = static_cast<u16>(r >> 16)},
                                stack);
    std::string what = Pair(s, r);
    EXPECT_TRUE(o.Returned()) << name << " " << what << " stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.Popped(), Routine(name).popped) << name << " " << what;
    // Once S has been removed, the marker is the first word left on the stack.
    EXPECT_EQ(o.stackAfter[0], 0xBEEF) << name << " " << what;
    ExpectKept(Routine(name), o, what);
    return o;
  }
  RtOutcome Unary(const std::string& name, u32 v) {
    RtOutcome o = Runner().Call(name, {.hl = 0x7E57, .de = static_cast<u16>(v), .bc = static_cast<u16>(v >> 16)});
    EXPECT_TRUE(o.Returned()) << name << " " << v;
    // The operand came in registers, so nothing may be taken off the stack.
    EXPECT_EQ(o.Popped(), 0) << name;
    ExpectKept(Routine(name), o, std::to_string(v));
    return o;
  }
  static std::string Pair(u32 a, u32 b) { return "(" + std::to_string(a) + ", " + std::to_string(b) + ")"; }
};

TEST_P(LongRoutines, ArithmeticAndLogic) {
  struct Op {
    const char* name;
    std::function<u32(u32, u32)> host;
  };
  // Unsigned host arithmetic wraps modulo 2^32, which is also the low 32 bits of the signed
  // result, so one expected value serves both kinds of operand.
  const Op ops[] = {
      {"L_add", [](u32 s, u32 r) { return s + r; }},
      {"L_sub", [](u32 s, u32 r) { return s - r; }},
      {"G_mul", [](u32 s, u32 r) { return s * r; }},
      {"L_or", [](u32 s, u32 r) { return s | r; }},
      {"L_xor", [](u32 s, u32 r) { return s ^ r; }},
      {"L_and", [](u32 s, u32 r) { return s & r; }},
  };
  for (const Op& op : ops) {
    for (u32 s : kOperands) {
      for (u32 r : kOperands) EXPECT_EQ(Binary(op.name, s, r).BCDE(), op.host(s, r)) << op.name << " " << Pair(s, r);
    }
  }
}

TEST_P(LongRoutines, DivisionsWithDivisionByZeroAndOverflowDefined) {
  for (u32 s : kOperands) {
    for (u32 r : kOperands) {
      std::string what = Pair(s, r);
      EXPECT_EQ(Binary("L_div", s, r).BCDE(), SignedDivide(s, r, false)) << "L_div " << what;
      EXPECT_EQ(Binary("L_mod", s, r).BCDE(), SignedDivide(s, r, true)) << "L_mod " << what;
      EXPECT_EQ(Binary("G_div", s, r).BCDE(), UnsignedDivide(s, r, false)) << "G_div " << what;
      EXPECT_EQ(Binary("G_mod", s, r).BCDE(), UnsignedDivide(s, r, true)) << "G_mod " << what;
    }
  }
}

TEST_P(LongRoutines, ShiftsOverEveryCountAndBeyond) {
  // 256 has a zero low byte and 0x10000 a zero low word, so a routine that reads just part of the
  // count would shift by nothing and fail.
  const std::vector<u32> counts = {0, 1, 7, 8, 15, 16, 17, 24, 31, 32, 33, 255, 256, 0x10000, 0xFFFFFFFF};
  for (u32 v : kOperands) {
    for (u32 n : counts) {
      std::string what = Pair(v, n);
      // C++ leaves shifts by 32 or more undefined, so the host supplies the zero itself.
      EXPECT_EQ(Binary("L_asl", v, n).BCDE(), n >= 32 ? 0 : v << n) << "L_asl " << what;
      EXPECT_EQ(Binary("G_asr", v, n).BCDE(), n >= 32 ? 0 : v >> n) << "G_asr " << what;
      // Past 31 only the sign is left: 0x80000000 gives 0xFFFFFFFF and 0x7FFFFFFF gives 0.
      EXPECT_EQ(Binary("L_asr", v, n).BCDE(), static_cast<u32>(S(v) >> (n >= 32 ? 31 : n))) << "L_asr " << what;
    }
  }
}

TEST_P(LongRoutines, ComparisonsGiveTruthValuesWithAMatchingZeroFlag) {
  struct Op {
    const char* name;
    std::function<bool(u32, u32)> host;
  };
  // The cl_ comparisons are signed and the cg_ ones unsigned. With S = 0xFFFFFFFF and R = 1, cl_lt
  // is true because -1 < 1, while cg_lt is false.
  const Op ops[] = {
      {"eq_4", [](u32 s, u32 r) { return s == r; }},     {"neq_4", [](u32 s, u32 r) { return s != r; }},
      {"cl_lt", [](u32 s, u32 r) { return S(s) < S(r); }}, {"cl_le", [](u32 s, u32 r) { return S(s) <= S(r); }},
      {"cl_gt", [](u32 s, u32 r) { return S(s) > S(r); }}, {"cl_ge", [](u32 s, u32 r) { return S(s) >= S(r); }},
      {"cg_lt", [](u32 s, u32 r) { return s < r; }},     {"cg_le", [](u32 s, u32 r) { return s <= r; }},
      {"cg_gt", [](u32 s, u32 r) { return s > r; }},     {"cg_ge", [](u32 s, u32 r) { return s >= r; }},
  };
  for (const Op& op : ops) {
    for (u32 s : kOperands) {
      for (u32 r : kOperands) {
        RtOutcome o = Binary(op.name, s, r);
        EXPECT_EQ(o.after.hl(), op.host(s, r) ? 1 : 0) << op.name << " " << Pair(s, r);
        // A caller can branch on the flag without testing HL, so the two must agree.
        EXPECT_EQ((o.after.f() & kFlagZ) != 0, o.after.hl() == 0) << op.name << " " << Pair(s, r);
      }
    }
  }
}

TEST_P(LongRoutines, UnaryOperatorsAndTheZeroTest) {
  for (u32 v : kOperands) {
    // Unsigned subtraction wraps, so 0x80000000 negates to itself without overflow on the host.
    EXPECT_EQ(Unary("L_neg", v).BCDE(), 0u - v) << v;
    EXPECT_EQ(Unary("L_com", v).BCDE(), ~v) << v;
    RtOutcome o = Unary("L_not", v);
    EXPECT_EQ(o.after.hl(), v == 0 ? 1 : 0) << v;
    // The flag follows the result in HL, so it is set for a nonzero operand; long_0 below has the
    // opposite sense and sets it for a zero one.
    EXPECT_EQ((o.after.f() & kFlagZ) != 0, v != 0) << v;
    EXPECT_EQ((Unary("long_0", v).after.f() & kFlagZ) != 0, v == 0) << v;
  }
  // A single set bit in each of the 32 positions shows that no byte is left out of the zero test.
  for (u32 bit = 0; bit < 32; ++bit) {
    EXPECT_EQ((Unary("long_0", 1u << bit).after.f() & kFlagZ), 0) << "bit " << bit;
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, LongRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           // The processor's name becomes the test's suffix, so a failure shows
                           // which one it came from.
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

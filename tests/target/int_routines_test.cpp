// The two-byte integer routines run in the emulator over a table of operands
// on both processors, against the host computing with 16-bit ints.
#include <gtest/gtest.h>

#include <functional>

#include "tests/target/rt_runner.h"

namespace {

// Calls the 16-bit arithmetic, shift and logic routines with operands from this table and compares
// the registers they leave with results worked out on the host. The two divide helpers supply the
// expected results, including those for a zero divisor, and the fixture holds one loaded runner
// per processor. The tests reach it through Call, which adds the checks common to the routines.
// The values cluster around zero, the byte boundary at 255 and 256, and the sign boundary at
// 0x7FFF and 0x8000.
const std::vector<u16> kOperands = {0,      1,      2,      3,      7,      10,     100,    255,    256,
                                    0x1234, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0xFEDC, 0xFF00, 0xFFF9, 0xFFFE,
                                    0xFFFF, 0xC000, 0x00FF, 0x4000, 0x0D05};

i16 S(u16 v) { return static_cast<i16>(v); }

struct DivResult {
  u16 quotient, remainder;
};

// A zero divisor gives the dividend as remainder and a quotient of -1, or 1 when the dividend is
// negative. Otherwise the quotient truncates toward zero and the remainder takes the dividend's
// sign: 0xFFF9 by 2 is -7 / 2, so 0xFFFD (-3) and 0xFFFF (-1).
DivResult SignedDivide(u16 a, u16 b) {
  if (b == 0) return {static_cast<u16>(S(a) < 0 ? 1 : -1), a};
  // -32768 / -1 is 32768, which does not fit 16 signed bits, so the expected quotient wraps back
  // to 0x8000.
  if (a == 0x8000 && b == 0xFFFF) return {0x8000, 0};
  return {static_cast<u16>(S(a) / S(b)), static_cast<u16>(S(a) % S(b))};
}

DivResult UnsignedDivide(u16 a, u16 b) {
  if (b == 0) return {0xFFFF, a};
  return {static_cast<u16>(a / b), static_cast<u16>(a % b)};
}

class IntRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    // Static because gtest builds a new fixture for each test; the runner is made on first use and
    // then shared by the later tests on the same processor.
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    // The reference is to the map's own slot, so the assignment below fills the map.
    auto& r = runners[GetParam()];
    if (!r) {
      r = std::make_unique<RtRunner>(GetParam(), std::vector<std::string>{"c_mult", "c_div", "c_udv", "c_divt",
                                                                          "c_asl", "c_asr", "c_usr", "c_neg",
                                                                          "c_com", "c_not", "e_", "n_", "o_",
                                                                          "a_", "x_"});
    }
    return *r;
  }
  // Calls the routine and checks that it returned, removed what its table
  // entry says and kept what it promises.
  RtOutcome Call(const std::string& name, const RtRegs& in, const std::vector<u16>& stack, const std::string& what) {
    RtOutcome o = Runner().Call(name, in, stack);
    // EXPECT lets the call go on after a failure, so the caller still gets an outcome to compare.
    EXPECT_TRUE(o.Returned()) << name << " " << what << " stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.Popped(), Routine(name).popped) << name << " " << what;
    ExpectKept(Routine(name), o, what);
    return o;
  }
  static std::string Pair(u16 a, u16 b) { return "(" + std::to_string(a) + ", " + std::to_string(b) + ")"; }
};

TEST_P(IntRoutines, DivisionsGiveQuotientAndRemainderWithDivisionByZeroDefined) {
  for (u16 a : kOperands) {
    for (u16 b : kOperands) {
      DivResult s = SignedDivide(a, b);
      // The dividend goes in DE and the divisor in HL; the quotient comes back in HL and the
      // remainder in DE.
      RtOutcome o = Call("c_div", {.hl = b, .de = a}, {}, Pair(a, b));
      EXPECT_EQ(o.after.hl(), s.quotient) << "c_div " << Pair(a, b);
      EXPECT_EQ(o.after.de(), s.remainder) << "c_div " << Pair(a, b);
      DivResult u = UnsignedDivide(a, b);
      o = Call("c_udv", {.hl = b, .de = a}, {}, Pair(a, b));
      EXPECT_EQ(o.after.hl(), u.quotient) << "c_udv " << Pair(a, b);
      EXPECT_EQ(o.after.de(), u.remainder) << "c_udv " << Pair(a, b);
    }
  }
}

TEST_P(IntRoutines, DivisionByAPowerOfTwoTruncatesTowardZero) {
  for (u16 a : kOperands) {
    // 14 is the last count whose positive divisor, 16384, fits a signed 16-bit int.
    for (int k = 1; k <= 14; ++k) {
      for (bool negative : {false, true}) {
        int divisor = negative ? -(1 << k) : 1 << k;
        // The count goes in A and the divisor's sign in bit 15 of BC, while DE holds a filler
        // pattern.
        RtOutcome o = Call("c_divt", {.hl = a, .de = 0x5A5A, .bc = static_cast<u16>(negative ? 0x8000 : 0), .a = static_cast<u16>(k)}, {},
                           Pair(a, static_cast<u16>(divisor)));
        // A plain arithmetic shift would round down instead: -7 / 2 must give -3, where -7 >> 1
        // gives -4.
        EXPECT_EQ(o.after.hl(), static_cast<u16>(S(a) / divisor)) << "c_divt " << S(a) << " / " << divisor;
      }
    }
  }
}

TEST_P(IntRoutines, MultiplicationKeepsTheLowWord) {
  for (u16 a : kOperands) {
    for (u16 b : kOperands) {
      RtOutcome o = Call("c_mult", {.hl = a, .de = b}, {}, Pair(a, b));
      // Without the cast both operands promote to int, and 0xFFFF * 0xFFFF would overflow it. The
      // low word is the same for signed and unsigned operands, here 0x0001.
      EXPECT_EQ(o.after.hl(), static_cast<u16>(static_cast<u32>(a) * b)) << "c_mult " << Pair(a, b);
    }
  }
}

TEST_P(IntRoutines, ShiftsOverEveryCountAndBeyond) {
  // Counts are unsigned, so 0x8000 is a very long shift and not a negative one. 256 has a zero low
  // byte and shows up a routine that looks at that byte alone.
  const std::vector<u16> counts = {0, 1, 2, 7, 8, 9, 14, 15, 16, 17, 31, 255, 256, 0x8000, 0xFFFF};
  for (u16 v : kOperands) {
    for (u16 n : counts) {
      std::string what = Pair(v, n);
      u16 left = n >= 16 ? 0 : static_cast<u16>(v << n);
      u16 logical = n >= 16 ? 0 : static_cast<u16>(v >> n);
      // From 15 on only copies of the sign bit remain, so larger counts are held at 15: 0x8000
      // gives 0xFFFF and 0x7FFF gives 0.
      u16 arith = static_cast<u16>(S(v) >> (n >= 16 ? 15 : n));
      EXPECT_EQ(Call("c_asl", {.hl = n, .de = v}, {}, what).after.hl(), left) << "c_asl " << what;
      EXPECT_EQ(Call("c_usr", {.hl = n, .de = v}, {}, what).after.hl(), logical) << "c_usr " << what;
      EXPECT_EQ(Call("c_asr", {.hl = n, .de = v}, {}, what).after.hl(), arith) << "c_asr " << what;
    }
  }
}

TEST_P(IntRoutines, UnaryOperators) {
  for (u16 v : kOperands) {
    std::string what = std::to_string(v);
    // The negation is done in int and cut back to 16 bits, so 0x8000 stays 0x8000.
    EXPECT_EQ(Call("c_neg", {.hl = v, .de = 0x1111, .bc = 0x2222}, {}, what).after.hl(), static_cast<u16>(-v));
    EXPECT_EQ(Call("c_com", {.hl = v, .de = 0x1111, .bc = 0x2222}, {}, what).after.hl(), static_cast<u16>(~v));
    RtOutcome o = Call("c_not", {.hl = v, .de = 0x1111, .bc = 0x2222}, {}, what);
    EXPECT_EQ(o.after.hl(), v == 0 ? 1 : 0) << "c_not " << what;
    // The zero flag must describe the result in HL, not the operand: it is set when v is nonzero.
    EXPECT_EQ((o.after.f() & kFlagZ) != 0, o.after.hl() == 0) << "c_not " << what;
  }
}

TEST_P(IntRoutines, StackOperandRoutinesRemoveTheirOperand) {
  struct Op {
    const char* name;
    std::function<u16(u16, u16)> host;
    // Marks the comparisons, whose zero flag must agree with the 0 or 1 in HL.
    bool truth;
  };
  const Op ops[] = {
      {"e_", [](u16 s, u16 r) { return static_cast<u16>(s == r); }, true},
      {"n_", [](u16 s, u16 r) { return static_cast<u16>(s != r); }, true},
      {"o_", [](u16 s, u16 r) { return static_cast<u16>(s | r); }, false},
      {"a_", [](u16 s, u16 r) { return static_cast<u16>(s & r); }, false},
      {"x_", [](u16 s, u16 r) { return static_cast<u16>(s ^ r); }, false},
  };
  for (const Op& op : ops) {
    for (u16 s : kOperands) {
      // An equal operand, one differing in the lowest bit and one in the highest, then all zeros
      // and all ones. The two single-bit changes fall in different bytes, so a comparison that
      // skips a byte fails.
      for (u16 r : {s, static_cast<u16>(s ^ 1), static_cast<u16>(s ^ 0x8000), u16{0}, u16{0xFFFF}}) {
        RtOutcome o = Call(op.name, {.hl = r, .de = 0x3C3C, .bc = 0x4B4B}, {s, 0xBEEF}, Pair(s, r));
        EXPECT_EQ(o.after.hl(), op.host(s, r)) << op.name << " " << Pair(s, r);
        // With the operand removed, the marker pushed beyond it must be on top and unchanged.
        EXPECT_EQ(o.stackAfter[0], 0xBEEF) << op.name << ": the word above the operand";
        if (op.truth) {
          EXPECT_EQ((o.after.f() & kFlagZ) != 0, o.after.hl() == 0) << op.name << " " << Pair(s, r);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, IntRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

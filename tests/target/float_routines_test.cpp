// The float routines run in the emulator on both processors against the host
// computing in IEEE single precision with rounding to nearest: bit for bit,
// except that a NaN result need only be a NaN.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>

#include "tests/target/rt_runner.h"

namespace {

// The expected values in these tests come from the host's own float arithmetic, so a host with
// another float format would make every comparison meaningless. The build stops here instead.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "the host computes in IEEE single");

// F and Bits copy the 32 bits unchanged in both directions, so the sign of a zero and a
// subnormal's low bits reach the comparison intact.
float F(u32 bits) { return std::bit_cast<float>(bits); }
u32 Bits(float f) { return std::bit_cast<u32>(f); }
// An exponent field of all ones means infinity when the fraction is zero and NaN otherwise:
// 0x7F800000 gives false, 0x7F800001 gives true. The sign bit plays no part.
bool IsNaN(u32 bits) { return (bits & 0x7F800000) == 0x7F800000 && (bits & 0x007FFFFF) != 0; }

// Always eight digits, so results compared as strings fail with both bit patterns readable: 1
// becomes 00000001.
std::string Hex(u32 v) {
  std::ostringstream s;
  s << std::hex << std::setw(8) << std::setfill('0') << v;
  return s.str();
}

// Zeros of both signs, +-1, the smallest and largest normal and subnormal
// numbers, infinities, NaNs and a few ordinary values.
const std::vector<u32> kSpecial = {
    0x00000000, 0x80000000, 0x3F800000, 0xBF800000, 0x00800000, 0x80800000, 0x7F7FFFFF, 0xFF7FFFFF,
    0x00000001, 0x80000001, 0x007FFFFF, 0x807FFFFF, 0x00400000, 0x00000003, 0x7F800000, 0xFF800000,
    0x7FC00000, 0xFFC00000, 0x7F800001, 0x40000000, 0x3F000000, 0x40490FDB, 0xC2F6E979, 0x3EAAAAAB,
    0x4B800000, 0x33800000, 0x3F800001, 0x3FFFFFFF, 0x7F000000, 0x0C000000,
};

// Random floats from a fixed seed: every exponent, values near 1, and subnormals.
std::vector<u32> RandomFloats(u32 seed, size_t count) {
  // The standard fixes the sequence of mt19937, so a seed gives the same operands on every run.
  // The number and order of the draws below are part of that: one more or one fewer changes all
  // later values.
  std::mt19937 gen(seed);
  std::vector<u32> values;
  for (size_t i = 0; i < count; ++i) {
    u32 fraction = gen() & 0x007FFFFF;
    u32 sign = gen() & 0x80000000;
    u32 exponent = 0;
    // The index picks the kind of value. Case 0 takes exponent fields 1 to 254, which are all the
    // normal numbers; case 1 takes 112 to 143, from 2^-15 to just below 2^17; case 2 takes 127 to
    // 130, from 1 to just below 16. The default takes tiny numbers, about one in eight with field
    // 0, a subnormal. Field 255 is never drawn, so infinities and NaNs come from kSpecial alone.
    switch (i % 4) {
      case 0: exponent = 1 + gen() % 254; break;
      case 1: exponent = 112 + gen() % 32; break;
      case 2: exponent = 127 + gen() % 4; break;
      default: exponent = gen() % 8 == 0 ? 0 : 1 + gen() % 30; break;
    }
    values.push_back(sign | exponent << 23 | fraction);
  }
  return values;
}

// Operand pairs whose exact result lies halfway between two floats.
std::vector<std::pair<u32, u32>> AddTies() {
  // The largest float has a last place of 2^104. 0x73000000 is 2^103, exactly half of it, so that
  // sum is a tie and rounds to infinity; 0x72FFFFFF is just under half, and the sum stays the
  // largest float.
  std::vector<std::pair<u32, u32>> pairs = {
      {0x3F800000, 0x33800000},  // 1 + 2^-24: stays 1 (even)
      {0x3F800001, 0x33800000},  // goes up to the even neighbour
      {0x3F800000, 0xB3000000},  // 1 - 2^-25: a tie below 1
      {0x00000001, 0x00000001}, {0x7F7FFFFF, 0x73000000}, {0x7F7FFFFF, 0x72FFFFFF},  // overflow by rounding
  };
  std::mt19937 gen(31);
  for (int i = 0; i < 40; ++i) {
    // Exponent fields 30 to 229 leave room for the subtraction of 24 below: the second operand
    // gets a field from 6 to 205 and stays a normal number.
    u32 x = (gen() & 0x807FFFFF) | (30 + gen() % 200) << 23;
    // A float has 24 significant bits, so half its last place is a power of two whose exponent is
    // 24 lower. For x = 1 the field goes from 127 to 103, which is 0x33800000 or 2^-24. The
    // fraction must stay zero, or the sum would no longer be a tie.
    u32 halfUlp = ((x >> 23 & 0xFF) - 24) << 23;  // exactly half of x's last place
    pairs.push_back({x, halfUlp | (gen() & 0x80000000)});
  }
  return pairs;
}

// Three subnormal ties written out, then random normal ones. The third fixed pair is -5 units of
// 2^-149 halved: -2.5 units goes to the even -2.
std::vector<std::pair<u32, u32>> MulTies() {
  std::vector<std::pair<u32, u32>> pairs = {
      {0x00000003, 0x3F000000},  // 3 * 2^-149 / 2: a subnormal tie, to even
      {0x00000001, 0x3F000000},  // half the smallest subnormal: to zero
      {0x80000005, 0x3F000000},
  };
  std::mt19937 gen(47);
  while (pairs.size() < 40) {
    // Setting bit 0 makes both factors odd, hence their product too. Each has 13 bits, so the
    // product has 25 or 26, and the test below keeps those with 25. A 25-bit odd product is one
    // bit too long for a float, and that bit is exactly half a last place: 4097 * 4097 = 2^24 +
    // 8193.
    u32 p = ((1u << 12) + (gen() & 0xFFF)) | 1, q = ((1u << 12) + (gen() & 0xFFF)) | 1;
    if ((static_cast<u64>(p) * q) >> 24 != 1) continue;  // the product needs 25 bits, the last one 1
    // Moves the 13-bit factor up so that its top bit lands on bit 23, where the mask drops it
    // because a normal float implies it. 4097 becomes fraction 0x000800, or 1 + 2^-12. Exponent
    // fields 100 to 149 keep the product normal, so rounding happens at the 25th bit and not
    // earlier.
    auto make = [&gen](u32 m) { return (gen() & 0x80000000) | (100 + gen() % 50) << 23 | ((m << 11) & 0x7FFFFF); };
    pairs.push_back({make(p), make(q)});
  }
  return pairs;
}

// A quotient of two floats can be a tie only when it is subnormal, so the dividends are tiny. In
// units of 2^-149, 3/2 goes to 2, 5/2 to 2 and 1/2 to 0. The last two pairs are not ties: 7/-4 is
// -1.75 and goes to -2, and the final one divides exactly into a subnormal.
std::vector<std::pair<u32, u32>> DivTies() {
  return {{0x00000003, 0x40000000}, {0x00000005, 0x40000000}, {0x00000001, 0x40000000}, {0x00000007, 0xC0800000},
          {0x00C00000, 0x41000000}};
}

// The float to integer rule: truncated toward 0, the low 32 bits of the exact
// integer; 0 for NaN and the infinities.
u32 ToInteger(u32 bits) {
  // From 2^63 up, the last place of a float is at least 2^40, so the low 32 bits of the integer
  // are 0 anyway. Returning early also keeps the cast to i64 in range, since C++ leaves it
  // undefined beyond that.
  float f = F(bits);
  if (std::isnan(f) || std::isinf(f) || std::fabs(f) >= 0x1p63f) return 0;
  return static_cast<u32>(static_cast<i64>(f));
}

// Call makes the checks common to every routine, Binary adds the stack operand and its guard word,
// and ExpectFloat compares the result with the host's.
class FloatRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  // One runner per processor, built at the first use and kept for all tests of the process. A
  // routine has to be in this list before a test can call it by name.
  RtRunner& Runner() {
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    auto& r = runners[GetParam()];
    if (!r) {
      r = std::make_unique<RtRunner>(
          GetParam(), std::vector<std::string>{"F_add", "F_sub", "F_mul", "F_div", "F_neg", "F_not", "flt_0",
                                               "cf_eq", "cf_ne", "cf_lt", "cf_le", "cf_gt", "cf_ge", "Hc_Bf",
                                               "Hi_Bf", "Hu_Bf", "Bl_Bf", "Bg_Bf", "Bf_Hc", "Bf_Hi", "Bf_Hu",
                                               "Bf_Bl", "Bf_Bg", "I__F", "U__F", "L__F", "G__F", "F__I", "F__U",
                                               "F__L", "F__G"});
    }
    return *r;
  }
  // The checks are EXPECTs because googletest's ASSERT macros need a function returning void. A
  // routine that stops early therefore still hands its outcome to the caller, whose own checks go
  // on and may fail as well.
  RtOutcome Call(const std::string& name, const RtRegs& in, const std::vector<u16>& stack, const std::string& what) {
    RtOutcome o = Runner().Call(name, in, stack);
    EXPECT_TRUE(o.Returned()) << name << " " << what << " stopped " << SimStopName(o.stop) << " at " << o.pc;
    EXPECT_EQ(o.Popped(), Routine(name).popped) << name << " " << what;
    ExpectKept(Routine(name), o, what);
    return o;
  }
  // The high word goes in BC and the low word in DE: 1.0, 0x3F800000, gives BC = 0x3F80 and DE =
  // 0. HL carries a filler, as it is no part of the operand.
  static RtRegs InBCDE(u32 v) { return {.hl = 0x7E57, .de = static_cast<u16>(v), .bc = static_cast<u16>(v >> 16)}; }
  // S op R with S pushed and R in BC:DE; the word above S must survive.
  RtOutcome Binary(const std::string& name, u32 s, u32 r) {
    std::vector<u16> stack = Words(s);
    stack.push_back(0xBEEF);
    std::string what = Hex(s) + ", " + Hex(r);
    RtOutcome o = Call(name, InBCDE(r), stack, what);
    // A routine that pops S leaves the guard word on top, at index 0. One that leaves S in place
    // still has its two words there, so the guard is at index 2.
    EXPECT_EQ(o.stackAfter[Routine(name).popped == 0 ? 2 : 0], 0xBEEF) << name << " " << what;
    return o;
  }
  void ExpectFloat(const std::string& name, u32 s, u32 r, float expected) {
    u32 got = Binary(name, s, r).BCDE();
    u32 want = Bits(expected);
    // The sign and fraction of a NaN are left open, so the host's pattern must not be required.
    // Every other result is compared by its bits, which tells -0 from +0 where a float comparison
    // would not.
    if (IsNaN(want)) {
      EXPECT_TRUE(IsNaN(got)) << name << " " << Hex(s) << ", " << Hex(r) << ": " << Hex(got) << " is not a NaN";
    } else {
      EXPECT_EQ(Hex(got), Hex(want)) << name << " " << Hex(s) << ", " << Hex(r);
    }
  }
  void Arithmetic(u32 s, u32 r) {
    ExpectFloat("F_add", s, r, F(s) + F(r));
    ExpectFloat("F_sub", s, r, F(s) - F(r));
    ExpectFloat("F_mul", s, r, F(s) * F(r));
    ExpectFloat("F_div", s, r, F(s) / F(r));
  }
};

TEST_P(FloatRoutines, ArithmeticOnEveryPairOfSpecialValues) {
  for (u32 s : kSpecial) {
    for (u32 r : kSpecial) Arithmetic(s, r);
  }
}

TEST_P(FloatRoutines, ArithmeticOnRandomOperands) {
  // Both lists choose the kind of value by index, so left[i] and right[i] are of the same kind.
  // Two operands from the range near 1, for example, are close enough for both to matter in a sum.
  std::vector<u32> left = RandomFloats(1, 300), right = RandomFloats(2, 300);
  for (size_t i = 0; i < left.size(); ++i) {
    Arithmetic(left[i], right[i]);
    // Operands close in magnitude: cancellation in + and -.
    u32 near = (right[i] & 0x807FFFFF) | (left[i] & 0x7F800000);
    // near has the fraction and sign of right[i] but the exponent of left[i]. Both calls compute
    // left[i] - near, once as an addition of the negated value. With equal signs the leading bits
    // cancel and the result has to be shifted back into normal form.
    ExpectFloat("F_add", left[i], near ^ 0x80000000, F(left[i]) + F(near ^ 0x80000000));
    ExpectFloat("F_sub", left[i], near, F(left[i]) - F(near));
  }
}

TEST_P(FloatRoutines, ExactTiesRoundToEven) {
  for (auto [s, r] : AddTies()) {
    ExpectFloat("F_add", s, r, F(s) + F(r));
    // Subtracting the negated operand gives the same exact sum, so F_sub meets the same ties as
    // F_add.
    ExpectFloat("F_sub", s, r ^ 0x80000000, F(s) - F(r ^ 0x80000000));
  }
  for (auto [s, r] : MulTies()) ExpectFloat("F_mul", s, r, F(s) * F(r));
  for (auto [s, r] : DivTies()) ExpectFloat("F_div", s, r, F(s) / F(r));
}

TEST_P(FloatRoutines, ComparisonsTreatNaNAsUnorderedAndZerosAsEqual) {
  struct Op {
    const char* name;
    bool (*host)(float, float);
  };
  const Op ops[] = {
      {"cf_eq", [](float a, float b) { return a == b; }}, {"cf_ne", [](float a, float b) { return a != b; }},
      {"cf_lt", [](float a, float b) { return a < b; }},  {"cf_le", [](float a, float b) { return a <= b; }},
      {"cf_gt", [](float a, float b) { return a > b; }},  {"cf_ge", [](float a, float b) { return a >= b; }},
  };
  std::vector<u32> values = kSpecial;
  for (u32 v : RandomFloats(3, 12)) values.push_back(v);
  for (const Op& op : ops) {
    for (u32 s : values) {
      for (u32 r : values) {
        RtOutcome o = Binary(op.name, s, r);
        // The host's operators set the rule. A NaN compared with itself gives 1 from cf_ne and 0
        // from the other five; +0 and -0 give 1 from cf_eq and 0 from cf_lt.
        EXPECT_EQ(o.after.hl(), op.host(F(s), F(r)) ? 1 : 0) << op.name << " " << Hex(s) << ", " << Hex(r);
        // The Z flag must agree with HL, so that a caller can branch on the flag without testing
        // HL.
        EXPECT_EQ((o.after.f() & kFlagZ) != 0, o.after.hl() == 0) << op.name << " " << Hex(s) << ", " << Hex(r);
      }
    }
  }
}

TEST_P(FloatRoutines, NegationAndZeroTests) {
  std::vector<u32> values = kSpecial;
  for (u32 v : RandomFloats(4, 40)) values.push_back(v);
  for (u32 v : values) {
    std::string what = Hex(v);
    bool zero = (v & 0x7FFFFFFF) == 0;
    // Negation only flips the sign bit, for zeros and NaNs too, so here even a NaN is compared bit
    // for bit.
    EXPECT_EQ(Hex(Call("F_neg", InBCDE(v), {}, what).BCDE()), Hex(v ^ 0x80000000));
    RtOutcome o = Call("F_not", InBCDE(v), {}, what);
    EXPECT_EQ(o.after.hl(), zero ? 1 : 0) << "F_not " << what;
    EXPECT_EQ((o.after.f() & kFlagZ) != 0, !zero) << "F_not " << what;
    o = Call("flt_0", InBCDE(v), {}, what);
    // flt_0 sets Z for a zero of either sign, the reverse of F_not, whose Z follows its result in
    // HL and is set for nonzero values.
    EXPECT_EQ((o.after.f() & kFlagZ) != 0, zero) << "flt_0 " << what;
  }
}

TEST_P(FloatRoutines, IntegersToFloatRoundToNearestEven) {
  std::vector<u16> shorts = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0x1234, 0xFEDC};
  // From 2^24 up not every integer fits a float. 0x01000001 lies between 0x01000000 and 0x01000002
  // and goes down to the even one; 0x01000003 goes up to 0x01000004. 0x7FFFFFC0 is a tie that
  // carries all the way to 0x80000000, while 0x7FFFFF40 goes down to 0x7FFFFF00.
  std::vector<u32> longs = {0,          1,          0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x80000001, 0x00FFFFFF,
                            0x01000000, 0x01000001, 0x01000003, 0x02000002, 0x02000006, 0xFEFFFFFF, 0xFF000001,
                            0xFFFFFF80, 0x12345678, 0xFFFFFFFE, 0x00FFFFFF, 0x7FFFFFC0, 0x7FFFFF40};
  std::mt19937 gen(5);
  for (int i = 0; i < 100; ++i) {
    // The random shift spreads the values over all bit lengths; unshifted ones would nearly all be
    // 25 bits or longer.
    longs.push_back(gen() >> (gen() % 32));
    shorts.push_back(static_cast<u16>(gen()));
  }
  const RtRegs keep = {.hl = 0x1111, .de = 0x2222, .bc = 0x3333};
  for (u16 v : shorts) {
    std::string what = std::to_string(v);
    // The same word is read both ways: 0x8000 is -32768 for the signed routines and 32768 for the
    // unsigned ones.
    u32 asInt = Bits(static_cast<float>(static_cast<i16>(v))), asUnsigned = Bits(static_cast<float>(v));
    EXPECT_EQ(Hex(Call("Hi_Bf", {.hl = v}, {}, what).BCDE()), Hex(asInt)) << "Hi_Bf " << what;
    EXPECT_EQ(Hex(Call("Hu_Bf", {.hl = v}, {}, what).BCDE()), Hex(asUnsigned)) << "Hu_Bf " << what;
    // Only the low byte of HL counts, taken as unsigned: 0x1234 converts as 0x34, giving 52.
    EXPECT_EQ(Hex(Call("Hc_Bf", {.hl = v}, {}, what).BCDE()), Hex(Bits(static_cast<float>(v & 0xFF))))
        << "Hc_Bf " << what;
    for (auto [name, want] : {std::pair<const char*, u32>{"I__F", asInt}, {"U__F", asUnsigned}}) {
      RtOutcome o = Call(name, keep, {v, 0xBEEF}, what);
      // One word goes in and two come out, low word on top, so the guard moves from index 1 to
      // index 2.
      EXPECT_EQ(Hex(static_cast<u32>(o.stackAfter[1]) << 16 | o.stackAfter[0]), Hex(want)) << name << " " << what;
      EXPECT_EQ(o.stackAfter[2], 0xBEEF) << name;
    }
  }
  for (u32 v : longs) {
    std::string what = Hex(v);
    u32 asLong = Bits(static_cast<float>(static_cast<i32>(v))), asUnsigned = Bits(static_cast<float>(v));
    EXPECT_EQ(Hex(Call("Bl_Bf", InBCDE(v), {}, what).BCDE()), Hex(asLong)) << "Bl_Bf " << what;
    EXPECT_EQ(Hex(Call("Bg_Bf", InBCDE(v), {}, what).BCDE()), Hex(asUnsigned)) << "Bg_Bf " << what;
    for (auto [name, want] : {std::pair<const char*, u32>{"L__F", asLong}, {"G__F", asUnsigned}}) {
      std::vector<u16> stack = Words(v);
      stack.push_back(0xBEEF);
      RtOutcome o = Call(name, keep, stack, what);
      EXPECT_EQ(Hex(static_cast<u32>(o.stackAfter[1]) << 16 | o.stackAfter[0]), Hex(want)) << name << " " << what;
      EXPECT_EQ(o.stackAfter[2], 0xBEEF) << name;
    }
  }
}

TEST_P(FloatRoutines, FloatToIntegersTruncateTowardZero) {
  std::vector<u32> values = kSpecial;
  // Values on both sides of the integer limits: 0x46FFFE00 is 32767 and 0x47000000 is 32768,
  // 0x477FFF00 is 65535 and 0x47800000 is 65536. 0x5F000000 is 2^63, where ToInteger starts to
  // return 0 without a cast.
  for (u32 v : {0x3F7FFFFFu, 0xBF7FFFFFu, 0x3FC00000u, 0xBFC00000u, 0x46FFFE00u, 0xC7000000u, 0x47000000u,
                0x477FFF00u, 0x47800000u, 0x4EFFFFFFu, 0x4F000000u, 0xCF000000u, 0x4F7FFFFFu, 0x4F800000u,
                0x5F000000u, 0x5EFFFFFFu, 0xDEFFFFFFu, 0x4B7FFFFFu, 0xCB000001u, 0x5A800001u, 0x501502F9u,
                0x4788B800u, 0xBFC00000u}) {
    values.push_back(v);
  }
  for (u32 v : RandomFloats(6, 200)) values.push_back(v);
  std::mt19937 gen(7);
  // Exponent fields 120 to 169 run from 2^-7 to just below 2^43, across the points where the
  // fraction disappears and where the integer outgrows 32 bits.
  for (int i = 0; i < 100; ++i) values.push_back((gen() & 0x807FFFFF) | (120 + gen() % 50) << 23);
  // Out of range: the low bits of the exact integer.
  EXPECT_EQ(Hex(ToInteger(0x501502F9)), Hex(0x540BE400));  // 1e10
  // These lines check ToInteger itself against known numbers before it supplies the expected
  // values: 70000 - 65536 = 4464 = 0x1170.
  EXPECT_EQ(ToInteger(0x4788B800) & 0xFFFF, 0x1170u);        // 70000
  EXPECT_EQ(ToInteger(0xBFC00000) & 0xFFFF, 0xFFFFu);        // -1.5
  const RtRegs keep = {.hl = 0x1111, .de = 0x2222, .bc = 0x3333};
  for (u32 v : values) {
    std::string what = Hex(v);
    u32 want = ToInteger(v);
    EXPECT_EQ(Hex(Call("Bf_Bl", InBCDE(v), {}, what).BCDE()), Hex(want)) << "Bf_Bl " << what;
    // Signed and unsigned targets share one expected value, since only the low bits count: -1.5
    // gives 0xFFFFFFFF for both.
    EXPECT_EQ(Hex(Call("Bf_Bg", InBCDE(v), {}, what).BCDE()), Hex(want)) << "Bf_Bg " << what;
    EXPECT_EQ(Call("Bf_Hi", InBCDE(v), {}, what).after.hl(), static_cast<u16>(want)) << "Bf_Hi " << what;
    EXPECT_EQ(Call("Bf_Hu", InBCDE(v), {}, what).after.hl(), static_cast<u16>(want)) << "Bf_Hu " << what;
    // The whole of HL is compared, so the high byte has to be 0.
    EXPECT_EQ(Call("Bf_Hc", InBCDE(v), {}, what).after.hl(), want & 0xFF) << "Bf_Hc " << what;
    std::vector<u16> stack = Words(v);
    stack.push_back(0xBEEF);
    for (const char* name : {"F__L", "F__G"}) {
      RtOutcome o = Call(name, keep, stack, what);
      EXPECT_EQ(Hex(static_cast<u32>(o.stackAfter[1]) << 16 | o.stackAfter[0]), Hex(want)) << name << " " << what;
      EXPECT_EQ(o.stackAfter[2], 0xBEEF) << name;
    }
    for (const char* name : {"F__I", "F__U"}) {
      RtOutcome o = Call(name, keep, stack, what);
      // The two-word float shrinks to a one-word integer, so the guard moves up to index 1. F__L
      // and F__G keep the size and leave it at index 2.
      EXPECT_EQ(o.stackAfter[0], static_cast<u16>(want)) << name << " " << what;
      EXPECT_EQ(o.stackAfter[1], 0xBEEF) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, FloatRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

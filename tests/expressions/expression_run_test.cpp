// Expressions compiled from text and run on the emulator for both
// processors, against the host computing with the target's widths (int 16
// bits, long 32 bits, char unsigned 8 bits) over the edge values.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codegen/branch_emit.h"
#include "codegen/value_move.h"
#include "frontend/front_end_entries.h"
#include "frontend/text_helpers.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/input/scanner.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "tests/codegen/asm_fixture.h"
#include "tests/codegen/operand_fixture.h"
#include "tests/expressions/expression_fixture.h"

namespace {

// The layout is part of the cases: b lies directly behind a, so with p pointing at a, p[1] is b,
// and one case writes through the literal address 0x8000, which must stay equal to kA. The longs
// take four bytes each, 0x8008 to 0x800B and 0x800C to 0x800F, and arr takes six from 0x8020. kTop
// serves as the starting stack pointer and as the base of the frame.
constexpr u16 kA = 0x8000, kB = 0x8002, kU = 0x8004, kC = 0x8006, kL = 0x8008, kM = 0x800C, kD = 0x8100;
constexpr u16 kP = 0x8010, kArr = 0x8020, kTop = 0xD000;
constexpr i16 kFrameF = 4;  // frame int f

// One set of inputs, held with the target's widths. The same values are written into the
// simulator's memory and passed to the host function, so both sides compute from equal data.
struct Values {
  i16 a, b;
  u16 u;
  u8 c;
  i32 l, m;
  i16 f;
};

// d is declared anew for each case with dType, which also sets how many bytes of the result are
// compared. The host function may return a wider value, since it is cut to that size before the
// comparison.
struct Case {
  const char* text;  // assigns d
  i16 dType;
  std::function<i32(const Values&)> host;
};

// Host arithmetic runs in 32 bits, so each step that can leave 16 bits has to be narrowed as the
// target does it: I(0x7FFF + 1) is -32768.
i16 I(i32 v) { return static_cast<i16>(v); }
u16 U(i32 v) { return static_cast<u16>(v); }

// Only d is compared, so a case that changes another variable reads it back into d, as in "a += 5,
// d = a". Steps that C++ leaves unordered are spelled out on the host side: "d = a++ + a" expects
// the old a plus the incremented one. For "arr[a & 1] = 9" an odd a leaves 1 + 9 = 10 and an even
// one 9 + 3 = 12. Byte 1 of a is its high byte, so adding 1 there adds 0x100 to a.
const Case kCases[] = {
    {"d = a + b", kTypeInt, [](const Values& v) { return I(v.a + v.b); }},
    {"d = a - b * 3", kTypeInt, [](const Values& v) { return I(v.a - v.b * 3); }},
    {"d = a & b | a ^ 0x0F0F", kTypeInt, [](const Values& v) { return I((v.a & v.b) | (v.a ^ 0x0F0F)); }},
    {"d = (1 + a) << 2", kTypeInt, [](const Values& v) { return I((1 + v.a) << 2); }},
    {"d = a >> 3", kTypeInt, [](const Values& v) { return I(v.a >> 3); }},
    {"d = u >> 3", kTypeUnsigned, [](const Values& v) { return U(v.u >> 3); }},
    {"d = a < b", kTypeInt, [](const Values& v) { return v.a < v.b ? 1 : 0; }},
    {"d = u >= 0x8000", kTypeInt, [](const Values& v) { return v.u >= 0x8000 ? 1 : 0; }},
    {"d = a == b || c", kTypeInt, [](const Values& v) { return v.a == v.b || v.c != 0 ? 1 : 0; }},
    {"d = a && b != 1", kTypeInt, [](const Values& v) { return v.a != 0 && v.b != 1 ? 1 : 0; }},
    {"d = !a", kTypeInt, [](const Values& v) { return v.a == 0 ? 1 : 0; }},
    {"d = -a", kTypeInt, [](const Values& v) { return I(-v.a); }},
    {"d = ~u", kTypeUnsigned, [](const Values& v) { return U(~v.u); }},
    {"d = -c", kTypeInt, [](const Values& v) { return I(-static_cast<i32>(v.c)); }},
    {"d = a ? b : 5", kTypeInt, [](const Values& v) { return v.a != 0 ? v.b : 5; }},
    {"d = a > 0 ? a : -a", kTypeInt, [](const Values& v) { return I(v.a > 0 ? v.a : -v.a); }},
    {"d = c + 1", kTypeInt, [](const Values& v) { return I(v.c + 1); }},
    {"d = (char)a", kTypeChar, [](const Values& v) { return static_cast<u8>(v.a); }},
    {"d = f + a", kTypeInt, [](const Values& v) { return I(v.f + v.a); }},
    {"d = l + a", kTypeLong, [](const Values& v) { return static_cast<i32>(static_cast<u32>(v.l) + static_cast<u32>(v.a)); }},
    {"d = l < m", kTypeInt, [](const Values& v) { return v.l < v.m ? 1 : 0; }},
    {"d = arr[1] + arr[2]", kTypeInt, [](const Values&) { return 3 + 5; }},
    {"d = *p", kTypeInt, [](const Values& v) { return v.a; }},
    {"d = p[1]", kTypeInt, [](const Values& v) { return v.b; }},
    {"d = sizeof(long) + sizeof arr", kTypeUnsigned, [](const Values&) { return 4 + 6; }},
    {"d = a, d += b", kTypeInt, [](const Values& v) { return I(v.a + v.b); }},
    {"d = a, d <<= 1", kTypeInt, [](const Values& v) { return I(v.a << 1); }},
    {"d = b = a + 1", kTypeInt, [](const Values& v) { return I(v.a + 1); }},
    {"d = a++ + a", kTypeInt, [](const Values& v) { return I(v.a + I(v.a + 1)); }},
    {"d = ++a", kTypeInt, [](const Values& v) { return I(v.a + 1); }},
    {"d = a--", kTypeInt, [](const Values& v) { return v.a; }},
    {"a += 5, d = a", kTypeInt, [](const Values& v) { return I(v.a + 5); }},
    {"*p += 2, d = a", kTypeInt, [](const Values& v) { return I(v.a + 2); }},
    {"p[1] = a, d = b", kTypeInt, [](const Values& v) { return v.a; }},
    {"arr[a & 1] = 9, d = arr[0] + arr[1]", kTypeInt, [](const Values& v) { return (v.a & 1) != 0 ? 10 : 12; }},
    {"d = f++ + f", kTypeInt, [](const Values& v) { return I(v.f + I(v.f + 1)); }},
    {"f = a, f -= b, d = f", kTypeInt, [](const Values& v) { return I(v.a - v.b); }},
    {"d = (long)a", kTypeLong, [](const Values& v) { return static_cast<i32>(v.a); }},
    {"d = (unsigned)c << 8 | c", kTypeUnsigned, [](const Values& v) { return (v.c << 8) | v.c; }},
    {"d = a < 0 ? -1 : a > 0", kTypeInt, [](const Values& v) { return v.a < 0 ? -1 : v.a > 0 ? 1 : 0; }},
    {"d = !p", kTypeInt, [](const Values&) { return 0; }},
    {"d = &arr[2] - &arr[0]", kTypeInt, [](const Values&) { return 2; }},
    {"d = *(p + 1)", kTypeInt, [](const Values& v) { return v.b; }},
    // An element of a cast pointer (a constant address, a local's or a global's) takes stores and is read.
    {"((unsigned char *)0x8000)[1] = c, d = a", kTypeInt, [](const Values& v) { return I(v.c << 8 | (v.a & 0xFF)); }},
    {"((char *)&f)[0] = c, d = f", kTypeInt, [](const Values& v) { return I((v.f & 0xFF00) | v.c); }},
    {"((char *)&a)[1] += 1, d = a", kTypeInt, [](const Values& v) { return I(v.a + 0x100); }},
    {"d = *(int *)&f + ((int *)&a)[0]", kTypeInt, [](const Values& v) { return I(v.f + v.a); }},
    {"c++, d = c", kTypeChar, [](const Values& v) { return static_cast<u8>(v.c + 1); }},
    {"d = a-- - --b", kTypeInt, [](const Values& v) { return I(v.a - I(v.b - 1)); }},
    {"d = (f = a) + 1", kTypeInt, [](const Values& v) { return I(v.a + 1); }},
    {"d = g(a, (1, 2)) + a", kTypeInt, [](const Values& v) { return I(7 + v.a); }},
    {"d = sizeof(arr) + sizeof(p)", kTypeUnsigned, [](const Values&) { return 6 + 2; }},
    {"d = 3 * 4 + 0x10 / 2 % 5", kTypeInt, [](const Values&) { return 12 + 8 % 5; }},
    // Each level against its neighbours; equals bind from the left.
    {"d = a - b - 3", kTypeInt, [](const Values& v) { return I(v.a - v.b - 3); }},
    {"d = a / 3 / 2 + a % 7 * 3", kTypeInt, [](const Values& v) { return I(v.a / 3 / 2 + v.a % 7 * 3); }},
    {"d = a + 1 << 2 >> 1", kTypeInt, [](const Values& v) { return I(I(I(v.a + 1) << 2) >> 1); }},
    {"d = a << 1 < b", kTypeInt, [](const Values& v) { return I(v.a << 1) < v.b ? 1 : 0; }},
    {"d = a < b == b < a", kTypeInt, [](const Values& v) { return (v.a < v.b) == (v.b < v.a) ? 1 : 0; }},
    {"d = a == b == 0", kTypeInt, [](const Values& v) { return (v.a == v.b) == 0 ? 1 : 0; }},
    {"d = a != b & a", kTypeInt, [](const Values& v) { return (v.a != v.b ? 1 : 0) & v.a; }},
    {"d = a & b ^ b", kTypeInt, [](const Values& v) { return I((v.a & v.b) ^ v.b); }},
    {"d = a ^ b | 1", kTypeInt, [](const Values& v) { return I((v.a ^ v.b) | 1); }},
    {"d = a | b && a", kTypeInt, [](const Values& v) { return (v.a | v.b) != 0 && v.a != 0 ? 1 : 0; }},
    {"d = a || b && 0", kTypeInt, [](const Values& v) { return v.a != 0 ? 1 : 0; }},
    {"d = a && b || !a", kTypeInt, [](const Values& v) { return (v.a != 0 && v.b != 0) || v.a == 0 ? 1 : 0; }},
    {"d = a - b - 3 * a + b / 7 % 5 << 1 >> 1 < b == a > b & a ^ b | a && b || a", kTypeInt,
     [](const Values& v) {
       // Each step is narrowed because the shift left and back is no identity in 16 bits: 0x4000
       // << 1 becomes -32768, and >> 1 then gives -16384. With a = 1 and b = 0 the sum is 1 - 3 +
       // 0 = -2, and the shifts leave it at -2.
       const i16 shifted = I(I(I(I(I(v.a - v.b) - I(3 * v.a)) + v.b / 7 % 5) << 1) >> 1);
       const int compared = (shifted < v.b) == (v.a > v.b) ? 1 : 0;
       // For a = 1 and b = 0 both comparisons are true, so compared is 1 and the bitwise part is
       // nonzero. The && with b gives 0, and the final || a makes the result 1.
       return (((compared & v.a) ^ v.b) | v.a) != 0 && v.b != 0 ? 1 : v.a != 0 ? 1 : 0;
     }},
};

// Zero, both neighbours of zero, the two limits of a signed int, and -2. Used for a and b alike
// they give 36 runs for each case, among them sums that overflow and signed comparisons across the
// limits.
const i16 kEdges[] = {0, 1, -1, 0x7FFF, static_cast<i16>(0x8000), static_cast<i16>(0xFFFE)};

// Holds no state; it only carries the processor as the parameter of the tests below.
class ExpressionRun : public testing::TestWithParam<CpuKind> {};

TEST_P(ExpressionRun, ComputesWhatTheHostComputes) {
  CpuKind cpu = GetParam();
  // One simulator serves all cases, so its memory carries over from run to run. That is why every
  // variable is written again before each run.
  SimCpu sim(cpu);
  for (const Case& c : kCases) {
    ExpressionSession s(cpu);
    gCurFuncFlags[1] = 0;
    s.Static("a", kTypeInt, kA);
    s.Static("b", kTypeInt, kB);
    s.Static("u", kTypeUnsigned, kU);
    s.Static("c", kTypeChar, kC);
    s.Static("l", kTypeLong, kL);
    s.Static("m", kTypeLong, kM);
    s.Static("p", kTypeInt, kP, kDerivePointer);
    s.Local("f", kTypeInt, kFrameF);
    // Gives the name g a function type so that "g(a, (1, 2))" is read as a call. The session's
    // fake call compiler skips the arguments and loads 7, hence 7 + a on the host side.
    s.Static("g", kTypeInt, 0x9000, kDeriveFunction);
    {
      static const i16 kThree[] = {3};
      s.Static("arr", kTypeInt, kArr, kDeriveArray);
      // The dimension is what makes sizeof arr come to 3 * 2 = 6 bytes.
      LookupSymbol("arr", 0, &gGlobalSymTable)->dims.assign(kThree, kThree + 1);
    }
    s.Static("d", c.dType, kD);
    std::string rest = s.Statement(std::string(c.text) + ";");
    std::string what = std::string(CpuKindName(cpu)) + " " + c.text + " [";
    for (const std::string& line : s.os.session.TakeLines()) what += line + "; ";
    what += "]";
    // Checks the compilation before anything runs: the semicolon must be all that is left, and no
    // message may have been given. These assertions end the whole test, because running
    // half-compiled code would say nothing about the expression.
    ASSERT_EQ(rest, ";") << what;
    ASSERT_TRUE(s.Numbers().empty()) << what << " message " << s.Numbers().front();
    // The target library lacks some Z180 long conversion routines so far:
    // such a case is compiled and checked for messages but not run.
    if (!s.os.MissingRoutines().empty() && cpu == CpuKind::Z180 && c.dType == kTypeLong) continue;
    ASSERT_TRUE(s.os.MissingRoutines().empty()) << what << " needs " << s.os.MissingRoutines().front();
    int size = TypeSize(c.dType);
    for (i16 a : kEdges) {
      for (i16 b : kEdges) {
        // The other inputs are derived from a and b, so two loops vary all of them. For a = 1 and
        // b = -1, u is 65535, c is 0x5B, l is 70000 - 1 = 69999, m is -3 and f is -2. The product
        // for l is taken unsigned because signed overflow would be undefined on the host.
        Values v{a, b, static_cast<u16>(b), static_cast<u8>(a ^ 0x5A), static_cast<i32>(static_cast<u32>(a) * 70000u + static_cast<u32>(b)),
                 static_cast<i32>(b) * 3, static_cast<i16>(b - a)};
        PokeBytes(sim, kA, static_cast<u16>(v.a), 2);
        PokeBytes(sim, kB, static_cast<u16>(v.b), 2);
        PokeBytes(sim, kU, v.u, 2);
        PokeBytes(sim, kC, v.c, 1);
        PokeBytes(sim, kL, static_cast<u32>(v.l), 4);
        PokeBytes(sim, kM, static_cast<u32>(v.m), 4);
        PokeBytes(sim, kP, kA, 2);
        // Memory is little-endian, so the low half comes first: arr[0] is 1 and arr[1] is 3. The
        // next line adds arr[2] = 5.
        PokeBytes(sim, kArr, 0x00030001, 4);
        PokeBytes(sim, kArr + 4, 0x0005, 2);
        PokeBytes(sim, static_cast<u16>(kTop + kFrameF), static_cast<u16>(v.f), 2);
        // Fills d with a pattern, so that a result that was not stored, or stored only in part,
        // shows up.
        PokeBytes(sim, kD, 0xA5A5A5A5, size);
        ASSERT_EQ(s.os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
        // Cuts the sign-extended host value to the size of d: -1 for an int becomes 0xFFFF, which
        // is what two bytes read from memory give.
        u32 mask = size == 4 ? 0xFFFFFFFFu : size == 2 ? 0xFFFFu : 0xFFu;
        EXPECT_EQ(PeekBytes(sim, kD, size), static_cast<u32>(c.host(v)) & mask)
            << what << " a=" << a << " b=" << b << " code " << ShowBytes(s.os.session.Bytes());
        // The stack pointer has to be back where it started; a right result in d would not reveal
        // a value left pushed.
        EXPECT_EQ(sim.regs().sp, kTop) << what;
        // EXPECT does not stop the loops, so this ends the test at the first wrong value instead
        // of repeating the same fault for the remaining inputs.
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace

namespace {

// "if (cond) d = 1;" built from a conditional branch over the statement:
// the branch is taken when the condition is false.
TEST_P(ExpressionRun, ConditionalBranchSkipsTheStatementWhenFalse) {
  CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  // The texts end in ')' because the opening parenthesis is put in front of them below and the
  // closing one serves as the end mark of the condition. The mask 0x100 lies in the high byte
  // only: 1 must fail and 0x7FFF must pass, so testing the low byte alone would give wrong
  // answers.
  struct BranchCase {
    const char* condition;
    std::function<bool(i16, i16)> host;
  } const cases[] = {
      {"a < b)", [](i16 a, i16 b) { return a < b; }},
      {"a == b)", [](i16 a, i16 b) { return a == b; }},
      {"a)", [](i16 a, i16) { return a != 0; }},
      {"a && b)", [](i16 a, i16 b) { return a != 0 && b != 0; }},
      {"a > 0 || b == -1)", [](i16 a, i16 b) { return a > 0 || b == -1; }},
      {"(a & 0x100) != 0)", [](i16 a, i16) { return (a & 0x100) != 0; }},
  };
  for (const BranchCase& c : cases) {
    ExpressionSession s(cpu);
    s.Static("a", kTypeInt, kA);
    s.Static("b", kTypeInt, kB);
    s.Static("d", kTypeInt, kD);
    std::string line = "(" + std::string(c.condition) + " d = 1;";
    JumpRecord jump;
    // The cursor points into this local string, which must therefore live until the statement and
    // its semicolon have been read. Statement is not used here, because two pieces of one line are
    // compiled one after the other.
    std::string text = line;
    SetCurrentLine(text.data());
    ASSERT_TRUE(TakeChar('('));
    Expressions().CompileConditionalBranch(&jump, 0, 0, ")");
    Expressions().CompileExpressionStatement();
    ASSERT_TRUE(TakeChar(';')) << c.condition;
    // Only now is the end of the statement known. Patching before the assignment was compiled
    // would send the branch to the start of the code it has to skip.
    PatchJump(jump, CurrentCodeAddress());
    ASSERT_TRUE(s.Numbers().empty()) << c.condition << " message " << s.Numbers().front();
    for (i16 a : kEdges) {
      for (i16 b : kEdges) {
        PokeBytes(sim, kA, static_cast<u16>(a), 2);
        PokeBytes(sim, kB, static_cast<u16>(b), 2);
        // With d cleared first, 1 can only come from the assignment and 0 means that the branch
        // jumped over it.
        PokeBytes(sim, kD, 0, 2);
        ASSERT_EQ(s.os.Run(sim, kTop, kTop), SimStop::Rst28) << c.condition;
        EXPECT_EQ(PeekBytes(sim, kD, 2), c.host(a, b) ? 1u : 0u)
            << CpuKindName(cpu) << " " << c.condition << " a=" << a << " b=" << b << " code "
            << ShowBytes(s.os.session.Bytes());
        if (HasFailure()) return;
      }
    }
  }
}

// A branch to a target still unknown takes the long form even where the code
// lies so low that the unknown target (address 0) looks a short hop back;
// a known target close behind takes the short one.
TEST_P(ExpressionRun, ForwardBranchesNearAddressZeroTakeTheLongForm) {
  ExpressionSession s(GetParam());
  ParseOriginDirective(1, gRootCodeCache, "low 0x00 0x0020 0x0100 apply");
  s.Static("a", kTypeInt, kA);
  // The unknown target comes first. Its code stays in place, so the second branch is compiled a
  // little further up, with 0x0020 still a short way behind it.
  for (ADDR24 target : {gNoAddress, MakeAddr24(0, 0x0020)}) {
    std::string text = "(a)";
    SetCurrentLine(text.data());
    ASSERT_TRUE(TakeChar('('));
    ADDR24 start = CurrentCodeAddress();
    JumpRecord jump;
    Expressions().CompileConditionalBranch(&jump, target, 0, ")");
    ASSERT_TRUE(s.Numbers().empty()) << s.Numbers().front();
    // Counts from the operand of the branch to the end of the code, so the opcode is left out: 2
    // is a full address and 1 a displacement.
    i32 length = static_cast<i32>(Addr24Logical(CurrentCodeAddress())) - static_cast<i32>(Addr24Logical(jump.site));
    if (target == gNoAddress) {
      EXPECT_EQ(length, 2) << "a 16-bit operand to patch at " << std::hex << Addr24Logical(jump.site);
      PatchJump(jump, MakeAddr24(0, 0x0100));
      // Both bytes start as 0xFF, so neither can match by accident. The operand is stored low byte
      // first: 0x00 and 0x01 join to 0x0100.
      u8 low = 0xFF, high = 0xFF;
      ASSERT_TRUE(ReadCodeByte(jump.site, &low) && ReadCodeByte(Addr24Add(jump.site, 1), &high));
      EXPECT_EQ(low | high << 8, 0x0100);
    } else {
      EXPECT_EQ(length, 1) << "a one-byte displacement back to " << std::hex << Addr24Logical(start);
    }
  }
}

}  // namespace

namespace {

// Runs every test of the suite once for each processor. The processor's name becomes part of the
// test name, so CpuKindName has to give distinct names made of characters that the test framework
// accepts there.
INSTANTIATE_TEST_SUITE_P(Cpus, ExpressionRun, testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const testing::TestParamInfo<CpuKind>& info) { return CpuKindName(info.param); });

}  // namespace

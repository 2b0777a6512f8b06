// Float operators run on the emulator with the target library's routines:
// arithmetic and comparisons with the operands in every place (constant,
// static, frame, register, pushed), on both processors, against the host
// computing in single precision.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "codegen/conversion.h"
#include "codegen/operators.h"
#include "codegen/runtime_routines.h"
#include "codegen/value_move.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/type_sizes.h"
#include "tests/codegen/operator_fixture.h"

namespace {

// Compiles d = l op r in a fresh OperatorSession for each combination of operator and operand
// places, then runs the code on a simulated processor over pairs of values. Operand makes the two
// objects, the test body pushes or loads them as their places ask, and ApplyTargetOperator leaves
// the result in the left object, which is converted and stored at kDestAt. Static, register and
// pushed operands all live at the static addresses and differ just in the code emitted ahead of
// the operator, so poking memory before a run sets their values.
enum class Place { Constant, Static, Frame, Register, Pushed };
const Place kPlaces[] = {Place::Constant, Place::Static, Place::Frame, Place::Register, Place::Pushed};
// Indexed by the value of Place, so the order must stay that of the enum.
const char* const kPlaceNames[] = {"constant", "static", "frame", "register", "pushed"};

// A float takes four bytes, so the operands stay apart: 0x8000 to 0x8003 and 0x8010 to 0x8013, or
// in the frame, counted from kTop, 0xD004 to 0xD007 and 0xD00A to 0xD00D.
constexpr u16 kLeftAt = 0x8000, kRightAt = 0x8010, kDestAt = 0x8100, kTop = 0xD000;
constexpr i16 kLeftOffset = 4, kRightOffset = 10;

const char* const kOperators[] = {"+", "-", "*", "/", "==", "!=", "<", "<=", ">", ">="};
const float kValues[] = {0.0f, 1.0f, -1.5f, 3.25f, 1.0e10f, -2.5e-3f};
// Neither is zero, so a constant divisor is never skipped, and neither occurs in kValues, so
// equality comes out true only between two operands in memory.
const float kConstants[] = {2.0f, -0.75f};

// Reinterprets the bits and converts nothing: 1.0f becomes 0x3F800000, the form in which operands
// are poked and results read back.
u32 Bits(float f) { return std::bit_cast<u32>(f); }
float FromBits(u32 b) { return std::bit_cast<float>(b); }

bool IsComparison(const char* op) { return op[0] == '=' || op[0] == '!' || op[0] == '<' || op[0] == '>'; }

// What the host computes: a float, or 0/1 for a comparison.
float HostFloat(const char* op, float a, float b) {
  switch (op[0]) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
  }
}
int HostCompare(const std::string& op, float a, float b) {
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  return a >= b;
}

const std::vector<std::string>& FloatRoutineNames() {
  // Built once and kept, since a session is made for each combination compiled.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = OperatorRoutineNames();
    for (const RuntimeRoutine& r : RuntimeRoutines()) {
      if (r.area == RtArea::Float || r.area == RtArea::Conversion) all.push_back(r.name);
    }
    return all;
  }();
  return names;
}

object Operand(OperandSession& s, Place p, bool isLeft, float constant) {
  const char* name = isLeft ? "l" : "r";
  switch (p) {
    case Place::Constant: return MakeObject::InitConstant(kTypeFloat, static_cast<i32>(Bits(constant)));
    case Place::Frame: return s.Operand(s.Local(name, kTypeFloat, isLeft ? kLeftOffset : kRightOffset));
    default: return s.Operand(s.Static(name, kTypeFloat, isLeft ? kLeftAt : kRightAt));
  }
}

class FloatRun : public testing::TestWithParam<CpuKind> {};

// d = l op r, compiled once per pair of places (and constant), run over the
// values.
TEST_P(FloatRun, ArithmeticAndComparisonsFromEveryPlace) {
  CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  for (const char* op : kOperators) {
    for (Place lp : kPlaces) {
      for (Place rp : kPlaces) {
        // Both operands would have to be in the primary register at once.
        if (lp == Place::Register && rp == Place::Register) continue;
        if (lp == Place::Constant && rp == Place::Constant) continue;  // folded at compile time
        for (float lc : kConstants) {
          // The constant matters only to a constant operand; elsewhere one pass is enough. Static
          // with constant compiles two programs, static with static one.
          if (lp != Place::Constant && lc != kConstants[0]) continue;
          for (float rc : kConstants) {
            if (rp != Place::Constant && rc != kConstants[0]) continue;
            std::string what = std::string(CpuKindName(cpu)) + " " + kPlaceNames[static_cast<int>(lp)] + " " + op +
                               " " + kPlaceNames[static_cast<int>(rp)];
            OperatorSession os(cpu, FloatRoutineNames());
            OperandSession& s = os.session;
            object left = Operand(s, lp, true, lc);
            object right = Operand(s, rp, false, rc);
            // Pushing goes through LoadPrimary, so it must come before an operand is loaded to
            // stay in the register. With both pushed, the left lies beneath the right.
            for (auto [o, p] : {std::pair{&left, lp}, std::pair{&right, rp}}) {
              if (p != Place::Pushed) continue;
              LoadPrimary(o);
              PushObjectValue(o);
            }
            if (lp == Place::Register) LoadPrimary(&left);
            if (rp == Place::Register) LoadPrimary(&right);
            ApplyTargetOperator(op, &left, &right);
            i16 resultType = IsComparison(op) ? kTypeInt : kTypeFloat;
            object dest = s.Operand(s.Static("d", resultType, kDestAt));
            ConvertObject(&left, resultType, false, kConvReportNarrowing | kConvClearHighByte);
            LoadPrimary(&left);
            StoreValueInto(&dest);
            ASSERT_TRUE(s.Messages().empty()) << what << " message " << s.Messages().front();
            ASSERT_TRUE(os.MissingRoutines().empty()) << what << " needs " << os.MissingRoutines().front();
            // What was pushed for the operands must have been taken off again by the operator's
            // code.
            EXPECT_EQ(gStackDepth, 0) << what;
            for (float a : kValues) {
              for (float b : kValues) {
                // A constant is compiled into the program, so the loop's value does not apply to
                // it and the host must use the constant too.
                float x = lp == Place::Constant ? lc : a;
                float y = rp == Place::Constant ? rc : b;
                if (op[0] == '/' && y == 0.0f) continue;
                PokeBytes(sim, lp == Place::Frame ? kTop + kLeftOffset : kLeftAt, Bits(x), 4);
                PokeBytes(sim, rp == Place::Frame ? kTop + kRightOffset : kRightAt, Bits(y), 4);
                // A filler that keeps the result of the run before from passing for this one if
                // the program stores nothing.
                PokeBytes(sim, kDestAt, 0xA5A5A5A5, 4);
                ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
                EXPECT_EQ(sim.regs().sp, kTop) << what;
                if (IsComparison(op)) {
                  EXPECT_EQ(PeekBytes(sim, kDestAt, 2), static_cast<u32>(HostCompare(op, x, y)))
                      << what << " with " << x << " and " << y;
                } else {
                  float expected = HostFloat(op, x, y);
                  float got = FromBits(PeekBytes(sim, kDestAt, 4));
                  // The tolerance is relative, about 4.9e-6 for 3.25 * -1.5. An expected zero, as
                  // from 1 - 1, leaves no tolerance and must be met exactly.
                  EXPECT_NEAR(got, expected, std::fabs(expected) * 1e-6f) << what << " with " << x << " and " << y;
                }
                if (HasFatalFailure()) return;
              }
            }
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, FloatRun, testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const testing::TestParamInfo<CpuKind>& info) { return CpuKindName(info.param); });

}  // namespace

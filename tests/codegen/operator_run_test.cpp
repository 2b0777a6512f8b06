// Binary operators run on the emulator: every operator of every integer type
// class with its operands in every place (constant, static, frame through SP
// or IX, register, pushed), on both processors, against the host computing
// with the target's widths over the edge values. Constants with constants
// fold at compile time; the run then only stores the folded value.
#include <gtest/gtest.h>

#include <string>

#include "codegen/conversion.h"
#include "codegen/operators.h"
#include "codegen/value_move.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/type_sizes.h"
#include "tests/codegen/operator_fixture.h"
#include "tests/codegen/operator_host.h"

namespace {

// The test walks operators, pairs of operand places and constant values for one processor and
// integer type, and hands each combination to CompileAndRun. That compiles the operation in a
// session of its own, with operands at fixed addresses, and stores the converted result at
// kDestAt. The same code then runs on the emulator over pairs of edge values, poked into memory
// beforehand, and the bytes at kDestAt must equal HostCompute's answer. The emulator is shared by
// the combinations of one test, so operands and destination are written anew before a run.
enum class Place { Constant, Static, FrameSp, FrameIx, Register, Pushed };
const Place kPlaces[] = {Place::Constant, Place::Static, Place::FrameSp, Place::FrameIx, Place::Register, Place::Pushed};

const char* PlaceName(Place p) {
  switch (p) {
    case Place::Constant: return "constant";
    case Place::Static: return "static";
    case Place::FrameSp: return "frame/sp";
    case Place::FrameIx: return "frame/ix";
    case Place::Register: return "register";
    case Place::Pushed: return "pushed";
  }
  return "?";
}

bool InFrame(Place p) { return p == Place::FrameSp || p == Place::FrameIx; }

// The slots lie 16 bytes apart, so operands of up to four bytes cannot overlap.
constexpr u16 kLeftAt = 0x8000;
constexpr u16 kRightAt = 0x8010;
constexpr u16 kDestAt = 0x8100;
constexpr u16 kTop = 0xD000;
// Offsets are from kTop: the left operand starts at D004h and the right at D00Ah, above the stack
// pointer, where pushes growing down from D000h do not reach them.
constexpr i16 kLeftOffset = 4;
constexpr i16 kRightOffset = 10;

const char* const kOperators[] = {"+",  "-",  "*", "/",  "%", "<<", ">>", "&",
                                  "|",  "^",  "==", "!=", "<", "<=", ">",  ">="};

// The operand of one side, set up in its place; pushes come before the
// register load, as an expression leaves them.
object Operand(OperandSession& s, Place p, const HostType& t, bool isLeft, u32 constant) {
  const char* name = isLeft ? "l" : "r";
  switch (p) {
    case Place::Constant: return MakeObject::InitConstant(t.type, HostConstantValue(t, constant));
    // A register or pushed operand starts out as a static; CompileAndRun then emits the code that
    // loads or pushes it.
    case Place::Static:
    case Place::Register:
    case Place::Pushed: return s.Operand(s.Static(name, t.type, isLeft ? kLeftAt : kRightAt));
    default: return s.Operand(s.Local(name, t.type, isLeft ? kLeftOffset : kRightOffset));
  }
}

// The constants are stored bytes and count only where the matching place is Constant; elsewhere
// they stay 0.
struct Case {
  const HostType* type;
  const char* op;
  Place left, right;
  u32 leftConstant = 0, rightConstant = 0;
};

std::string Describe(CpuKind cpu, const Case& c) {
  return std::string(CpuKindName(cpu)) + " " + c.type->name + " " + PlaceName(c.left) + " " + c.op + " " +
         PlaceName(c.right);
}

// Compiles "d = l op r" and runs it over the operand values (a constant
// operand only with its own value).
void CompileAndRun(CpuKind cpu, const Case& c, SimCpu& sim) {
  const HostType& t = *c.type;
  std::string what = Describe(cpu, c);
  // The place must be tested too, since rightConstant is also 0 for a variable operand. A variable
  // divisor of zero is skipped later, pair by pair.
  bool constantDivisorZero = c.right == Place::Constant && c.rightConstant == 0 &&
                             (c.op[0] == '/' || c.op[0] == '%');
  if (constantDivisorZero) return;  // message 400, tested on its own

  OperatorSession os(cpu);
  OperandSession& s = os.session;
  // One flag serves the whole compile, so both frame operands share one base. It is global and
  // therefore also cleared here, or a previous case's setting would carry over.
  gCurFuncFlags[1] = c.left == Place::FrameIx || c.right == Place::FrameIx ? 0x08 : 0;
  object left = Operand(s, c.left, t, true, c.leftConstant);
  object right = Operand(s, c.right, t, false, c.rightConstant);
  // The left operand is pushed before the right, so with both pushed the right one is on top.
  if (c.left == Place::Pushed) {
    LoadPrimary(&left);
    PushObjectValue(&left);
  }
  if (c.right == Place::Pushed) {
    LoadPrimary(&right);
    PushObjectValue(&right);
  }
  // Pushing goes through LoadPrimary as well, so a register operand loaded any earlier would be
  // overwritten.
  if (c.left == Place::Register) LoadPrimary(&left);
  if (c.right == Place::Register) LoadPrimary(&right);
  ApplyTargetOperator(c.op, &left, &right);
  i16 resultType = HostResultType(t, c.op);
  object dest = s.Operand(s.Static("d", resultType, kDestAt));
  // The operator leaves its result in left. The destination has the result's type, not the
  // operands': char + char is stored as a two-byte int.
  ConvertObject(&left, resultType, false, kConvReportNarrowing | kConvClearHighByte);
  if (left.location == kLocConstant) {
    StoreConstantInto(&dest, &left);
  } else {
    LoadPrimary(&left);
    StoreValueInto(&dest);
  }
  std::string listing;
  for (const std::string& line : s.TakeLines()) listing += line + "; ";
  what += " [" + listing + "]";
  ASSERT_TRUE(s.Messages().empty()) << what << " message " << s.Messages().front();
  ASSERT_TRUE(os.MissingRoutines().empty()) << what << " needs " << os.MissingRoutines().front();
  // Pushed operands must have been taken off again by the compiler's own count; the SP check after
  // the run tests the same on the emulator.
  EXPECT_EQ(gStackDepth, 0) << what;

  // "<<" has two equal characters, while "<" is followed by its terminator and "<=" by '='. "=="
  // also has two equal ones, hence the second test.
  bool shift = c.op[0] == c.op[1] && (c.op[0] == '<' || c.op[0] == '>');
  // A constant is built into the code, so only the value it was compiled with can be expected.
  const std::vector<u32> leftValues =
      c.left == Place::Constant ? std::vector<u32>{c.leftConstant} : HostValues(t, false);
  const std::vector<u32> rightValues =
      c.right == Place::Constant ? std::vector<u32>{c.rightConstant} : HostValues(t, shift);
  int size = TypeSize(resultType);
  for (u32 a : leftValues) {
    for (u32 b : rightValues) {
      HostResult expected = HostCompute(t, c.op, a, b);
      if (expected.undefined) continue;
      // Both frame places use the same address because the run starts with kTop for either base.
      u16 leftAt = InFrame(c.left) ? static_cast<u16>(kTop + kLeftOffset) : kLeftAt;
      u16 rightAt = InFrame(c.right) ? static_cast<u16>(kTop + kRightOffset) : kRightAt;
      PokeBytes(sim, leftAt, a, t.size);
      PokeBytes(sim, rightAt, b, t.size);
      // The fill pattern keeps the previous pair's result from passing for this one when the code
      // stores nothing or too few bytes.
      PokeBytes(sim, kDestAt, 0xA5A5A5A5, size);
      ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
      EXPECT_EQ(PeekBytes(sim, kDestAt, size), expected.value)
          << what << " with " << std::hex << a << " and " << b << " code " << ShowBytes(s.Bytes());
      EXPECT_EQ(sim.regs().sp, kTop) << what;
    }
  }
}

struct RunParam {
  CpuKind cpu;
  int type;  // index into HostTypes()
};

class OperatorRun : public testing::TestWithParam<RunParam> {};

TEST_P(OperatorRun, EveryOperatorFromEveryPlace) {
  CpuKind cpu = GetParam().cpu;
  const HostType& t = HostTypes()[static_cast<size_t>(GetParam().type)];
  SimCpu sim(cpu);
  for (const char* op : kOperators) {
    bool shift = op[0] == op[1] && (op[0] == '<' || op[0] == '>');
    for (Place l : kPlaces) {
      for (Place r : kPlaces) {
        // Both operands would need the one primary register, and the second load would destroy the
        // first.
        if (l == Place::Register && r == Place::Register) continue;
        // The frame flag selects one base for the whole compile, so the two kinds cannot be mixed.
        if ((l == Place::FrameSp && r == Place::FrameIx) || (l == Place::FrameIx && r == Place::FrameSp)) continue;
        // A single dummy value makes the loops below run once for an operand that is not constant.
        // With two constants they run over all pairs.
        const std::vector<u32> none = {0};
        const std::vector<u32>& lefts = l == Place::Constant ? HostConstants(t, false) : none;
        const std::vector<u32>& rights = r == Place::Constant ? HostConstants(t, shift) : none;
        for (u32 a : lefts) {
          for (u32 b : rights) {
            CompileAndRun(cpu, Case{&t, op, l, r, a, b}, sim);
            // A failed ASSERT only leaves CompileAndRun, so the loops have to be ended here.
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

std::vector<RunParam> AllParams() {
  std::vector<RunParam> params;
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    // The index is passed rather than the type, and the test looks it up in HostTypes() again.
    for (size_t i = 0; i < HostTypes().size(); ++i) params.push_back({cpu, static_cast<int>(i)});
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Types, OperatorRun, testing::ValuesIn(AllParams()),
                         [](const testing::TestParamInfo<RunParam>& info) {
                           std::string name = std::string(CpuKindName(info.param.cpu)) + "_" +
                                              HostTypes()[static_cast<size_t>(info.param.type)].name;
                           // GoogleTest does not accept spaces in a parameter name, so "unsigned
                           // long" becomes "unsigned_long".
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

}  // namespace

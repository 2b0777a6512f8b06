// Unary operators run on the emulator: -, ~ and ! of every integer type class
// from every operand place, speed and size functions, increments and
// decrements before and after the value, address-of and dereference, on both
// processors, against the host computing with the target's widths; the
// float forms and the truth test of every type class with the run-time
// routines linked. Every Z180 sequence must assemble again with the Z180
// table alone.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operators.h"
#include "codegen/unary_ops.h"
#include "codegen/value_move.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/type_sizes.h"
#include "tests/codegen/operator_fixture.h"
#include "tests/codegen/operator_host.h"
#include "tests/codegen/round_trip.h"

namespace {

// The values index kPlaceNames, so both lists must keep the same order.
enum class Place { Static, FrameSp, FrameIx, Register, Pushed };
const Place kPlaces[] = {Place::Static, Place::FrameSp, Place::FrameIx, Place::Register, Place::Pushed};
const char* const kPlaceNames[] = {"static", "frame/sp", "frame/ix", "register", "pushed"};

constexpr u16 kSourceAt = 0x8000;
constexpr u16 kDestAt = 0x8100;
// The stack pointer handed to each run, which the code must restore by its end; frame operands are
// addressed from it.
constexpr u16 kTop = 0xD000;
constexpr i16 kSourceOffset = 4;

bool InFrame(Place p) { return p == Place::FrameSp || p == Place::FrameIx; }

// The routines a session may link: those of the binary operators' list and the ones added here for
// unary operators and truth tests.
std::vector<std::string> UnaryRoutineNames() {
  std::vector<std::string> names = OperatorRoutineNames();
  for (const char* name : {"F_neg", "F_not", "flt_0", "llong_", "slong_"}) names.push_back(name);
  return names;
}

// The operand in its place, with the flags of a speed or size function.
object PlaceOperand(OperandSession& s, Place p, i16 type, bool size) {
  // Both flags are written anew on each call, so a frame/ix or size case does not leak into the
  // next one.
  gCurFuncFlags[1] = static_cast<u8>((p == Place::FrameIx ? 0x08 : 0) | (size ? 0x10 : 0));
  object o = InFrame(p) ? s.Operand(s.Local("x", type, kSourceOffset)) : s.Operand(s.Static("x", type, kSourceAt));
  // LoadPrimary and PushObjectValue update o as they emit code, so the returned object describes
  // the value on the stack and no longer the variable.
  if (p == Place::Pushed) {
    LoadPrimary(&o);
    PushObjectValue(&o);
  }
  if (p == Place::Register) LoadPrimary(&o);
  return o;
}

// Where a test must poke the input. Register and pushed operands are loaded from the static
// variable by the generated code itself, so they share its address; a frame operand lies at 0xD000
// + 4 = 0xD004.
u16 SourceAddress(Place p) { return InFrame(p) ? static_cast<u16>(kTop + kSourceOffset) : kSourceAt; }

// Stores the primary value converted to the type into d.
void StoreResult(OperandSession& s, object* value, i16 type) {
  object dest = s.Operand(s.Static("d", type, kDestAt));
  // The conversion comes before the load and the store, so that the value written already has the
  // width of d.
  ConvertObject(value, type, false, kConvReportNarrowing | kConvClearHighByte);
  LoadPrimary(value);
  StoreValueInto(&dest);
}

// Keeps the low bytes of a value of the given size; sizes other than 4 and 2 count as one byte.
u32 Mask(int size) { return size == 4 ? 0xFFFFFFFFu : (size == 2 ? 0xFFFFu : 0xFFu); }

// The checks every compile ends with: no message, no routine missing, the
// stack balanced, and on the Z180 no instruction the Z180 lacks.
void ExpectCleanCode(OperatorSession& os, const std::string& what) {
  OperandSession& s = os.session;
  // The streamed text is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(s.Messages().empty()) << what << " message " << s.Messages().front();
  // A failed ASSERT leaves only this helper. Callers that must not run code with a routine missing
  // test HasFatalFailure afterwards.
  ASSERT_TRUE(os.MissingRoutines().empty()) << what << " needs " << os.MissingRoutines().front();
  EXPECT_EQ(gStackDepth, 0) << what;
}

// Does nothing for the Quendle. The check opens assembler sessions of its own, so callers make it
// the last step of a case, after the runs.
void ExpectZ180Table(CpuKind cpu, const std::vector<u8>& code, const std::string& what) {
  if (cpu != CpuKind::Z180) return;
  std::vector<std::string> failures = RoundTripFailures(cpu, MakeAddr24(0, kOperatorCodeAt), code);
  EXPECT_TRUE(failures.empty()) << what << ": " << failures.front();
}

struct UnaryCase {
  char op;
  bool size;
};

// Computes the expected bits through binary operators: -a as 0 - a, and !a as a == 0. For ~ the
// sum 0 + a gives the promoted operand, which is then complemented. A char is promoted to int, so
// its result keeps two bytes: ~1 is 0xFFFE, not 0xFE.
u32 HostUnary(const HostType& t, char op, u32 a) {
  switch (op) {
    case '-': return HostCompute(t, "-", 0, a).value;
    case '~': return ~HostCompute(t, "+", 0, a).value & Mask(t.size == 1 ? 2 : t.size);
    default: return HostCompute(t, "==", a, 0).value;
  }
}

// Each test body runs once for each processor named in the instantiation at the end.
class UnaryRun : public testing::TestWithParam<CpuKind> {};

TEST_P(UnaryRun, NegateComplementAndNotOfEveryIntegerClassFromEveryPlace) {
  CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  for (const HostType& t : HostTypes()) {
    for (char op : {'-', '~', '!'}) {
      for (bool size : {false, true}) {
        for (Place p : kPlaces) {
          std::string what = std::string(CpuKindName(cpu)) + " " + op + t.name + " " +
                             kPlaceNames[static_cast<int>(p)] + (size ? " size" : " speed");
          // Every combination compiles in a session of its own, while the emulator is shared by
          // the whole test. Memory therefore keeps what earlier cases left there.
          OperatorSession os(cpu, UnaryRoutineNames());
          OperandSession& s = os.session;
          object x = PlaceOperand(s, p, t.type, size);
          ASSERT_TRUE(ApplyUnaryOperator(op, &x)) << what;
          i16 resultType = op == '!' ? i16{kTypeInt} : static_cast<i16>(x.type);
          // The integer promotion shows here: a char comes back as int from - and ~, and other
          // types keep theirs. The result of ! is int for every type.
          EXPECT_EQ(resultType, op == '!' || t.type == kTypeChar ? i16{kTypeInt} : t.type) << what;
          if (op == '!') {
            EXPECT_EQ(gConditionDone, 1) << what;
          }
          StoreResult(s, &x, resultType);
          ExpectCleanCode(os, what);
          // An ASSERT that failed inside the helper has not ended this test, so it is left here
          // before any code runs.
          if (HasFatalFailure()) return;
          int resultSize = TypeSize(resultType);
          for (u32 a : HostValues(t, false)) {
            PokeBytes(sim, SourceAddress(p), a, t.size);
            // Fills the destination with a pattern first; otherwise a result left by the previous
            // value could hide a store that never happened.
            PokeBytes(sim, kDestAt, 0xA5A5A5A5, resultSize);
            // The code is compiled once and run for each value, and a good run ends at rst 28h.
            // Any other stop means that it went astray.
            ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
            EXPECT_EQ(PeekBytes(sim, kDestAt, resultSize), HostUnary(t, op, a) & Mask(resultSize))
                << what << " of " << std::hex << a << " code " << ShowBytes(s.Bytes());
            // ExpectCleanCode checked the compiler's own count of the stack; this checks what the
            // instructions really did to sp.
            EXPECT_EQ(sim.regs().sp, kTop) << what;
          }
          ExpectZ180Table(cpu, s.Bytes(), what);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// ++x and x++ (and the decrements) as the expression compiler puts them
// together: the new value stored back, the old one kept on the stack for the
// postfix forms; both the variable and the expression's value are checked.
TEST_P(UnaryRun, IncrementsAndDecrementsBeforeAndAfterTheValue) {
  CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  for (const HostType& t : HostTypes()) {
    for (const char* op : {"+", "-"}) {
      for (bool post : {false, true}) {
        // Only variables in memory are taken, since the new value has to be stored back through x.
        for (Place p : {Place::Static, Place::FrameSp, Place::FrameIx}) {
          std::string what = std::string(CpuKindName(cpu)) + " " + t.name + (post ? " x" : " ") + op + op +
                             (post ? "" : "x") + " " + kPlaceNames[static_cast<int>(p)];
          OperatorSession os(cpu, UnaryRoutineNames());
          OperandSession& s = os.session;
          object x = PlaceOperand(s, p, t.type, false);
          // x stays the description of the variable for the store below, while its copy follows
          // the value through the load and the arithmetic.
          object value = x;
          LoadPrimary(&value);
          // Copied after the load, so old describes the value in the primary register. The postfix
          // forms push it before the operator overwrites that register.
          object old = value;
          if (post) PushObjectValue(&old);
          // Four-byte types get a constant of their own type, the others a plain int 1.
          object one = t.size == 4 ? MakeObject::InitConstant(t.type, 1) : MakeObject::FromInt(1);
          ApplyTargetOperator(op, &value, &one);
          // The operator may have worked in a wider type, so the result is brought back to the
          // variable's. For a char, 0xFF + 1 is 0x100 and must be stored as 00.
          ConvertObject(&value, t.type, false, kConvClearHighByte);
          LoadPrimary(&value);
          StoreValueInto(&x);
          // The prefix form's value is the variable as stored.
          value = x;
          if (post) {
            // The store above must leave the stack as it found it, as the old value is popped only
            // now.
            PopObjectValue(&old);
            value = old;
          }
          object dest = s.Operand(s.Static("d", t.type, kDestAt));
          LoadPrimary(&value);
          StoreValueInto(&dest);
          ExpectCleanCode(os, what);
          if (HasFatalFailure()) return;
          for (u32 a : HostValues(t, false)) {
            // Wraps at the variable's width: for a two-byte type 0xFFFF + 1 gives 0, and 0 - 1
            // gives 0xFFFF.
            u32 changed = HostCompute(t, op, a, 1).value & Mask(t.size);
            PokeBytes(sim, SourceAddress(p), a, t.size);
            PokeBytes(sim, kDestAt, 0xA5A5A5A5, t.size);
            ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
            EXPECT_EQ(PeekBytes(sim, SourceAddress(p), t.size), changed) << what << " of " << std::hex << a;
            // The postfix forms yield the value from before the change, the prefix forms the
            // changed one.
            EXPECT_EQ(PeekBytes(sim, kDestAt, t.size), post ? a : changed)
                << what << " of " << std::hex << a << " code " << ShowBytes(s.Bytes());
          }
          ExpectZ180Table(cpu, s.Bytes(), what);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// d = &x and d = *p for each type class: the address of a static and of a
// frame variable, and the value read through a pointer.
TEST_P(UnaryRun, AddressOfAndDereference) {
  CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  constexpr u16 kPointerAt = 0x8200;
  for (const HostType& t : HostTypes()) {
    for (Place p : {Place::Static, Place::FrameSp, Place::FrameIx}) {
      std::string what = std::string(CpuKindName(cpu)) + " &" + t.name + " " + kPlaceNames[static_cast<int>(p)];
      OperatorSession os(cpu, UnaryRoutineNames());
      OperandSession& s = os.session;
      object x = PlaceOperand(s, p, t.type, false);
      // Here the operand is not loaded first: its address is the result, and d is declared as a
      // pointer to take it.
      LoadAddressHL(&x);
      object dest = s.Operand(s.Static("d", kTypeVoid, kDestAt, kDerivePointer));
      StoreValueInto(&dest);
      ExpectCleanCode(os, what);
      // One run is enough, because the address does not depend on what the variable holds.
      ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
      EXPECT_EQ(PeekBytes(sim, kDestAt, 2), SourceAddress(p)) << what;
      ExpectZ180Table(cpu, s.Bytes(), what);
    }
    std::string what = std::string(CpuKindName(cpu)) + " *(" + t.name + "*)";
    OperatorSession os(cpu, UnaryRoutineNames());
    OperandSession& s = os.session;
    // This part does not go through PlaceOperand, so it clears the function flags that the
    // frame/ix case above has set.
    gCurFuncFlags[1] = 0;
    object pointer = s.Operand(s.Static("p", t.type, kPointerAt, kDerivePointer));
    LoadPrimary(&pointer);
    // Turns the loaded pointer into the object it points at. The shift drops the lowest four bits
    // of the indirection, which held the pointer level, and lvalue makes the next LoadPrimary
    // fetch the value through the address.
    pointer.indirection >>= 4;
    pointer.lvalue = true;
    object dest = s.Operand(s.Static("d", t.type, kDestAt));
    LoadPrimary(&pointer);
    StoreValueInto(&dest);
    ExpectCleanCode(os, what);
    for (u32 a : HostValues(t, false)) {
      // The pointer variable at 0x8200 is made to hold 0x8000, where the value itself is poked
      // next.
      PokeBytes(sim, kPointerAt, kSourceAt, 2);
      PokeBytes(sim, kSourceAt, a, t.size);
      ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
      EXPECT_EQ(PeekBytes(sim, kDestAt, t.size), a) << what;
    }
    ExpectZ180Table(cpu, s.Bytes(), what);
  }
}

// Floats are handled as bit patterns, so that NaN and the two zeros can be compared exactly.
u32 FloatBits(float f) { return std::bit_cast<u32>(f); }

// Both zeros, ordinary values of either sign, the smallest denormal, both infinities, a NaN and a
// value near the upper limit.
const std::vector<u32>& FloatValues() {
  static const std::vector<u32> values = {FloatBits(0.0f),   0x80000000u,       FloatBits(1.5f),
                                          FloatBits(-2.25f), 0x00000001u,       0x7F800000u,
                                          0xFF800000u,       0x7FC00000u,       FloatBits(3.0e38f)};
  return values;
}

// Ignores the sign bit, so 0x80000000 (minus zero) counts as zero, while the denormal 0x00000001
// does not.
bool FloatIsZero(u32 bits) { return (bits & 0x7FFFFFFFu) == 0; }

TEST_P(UnaryRun, FloatNegateAndNot) {
  CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  for (char op : {'-', '!'}) {
    for (Place p : kPlaces) {
      std::string what = std::string(CpuKindName(cpu)) + " " + op + "float " + kPlaceNames[static_cast<int>(p)];
      OperatorSession os(cpu, UnaryRoutineNames());
      OperandSession& s = os.session;
      object x = PlaceOperand(s, p, kTypeFloat, false);
      ASSERT_TRUE(ApplyUnaryOperator(op, &x)) << what;
      i16 resultType = op == '!' ? i16{kTypeInt} : i16{kTypeFloat};
      EXPECT_EQ(x.type, resultType) << what;
      StoreResult(s, &x, resultType);
      ExpectCleanCode(os, what);
      for (u32 a : FloatValues()) {
        PokeBytes(sim, SourceAddress(p), a, 4);
        ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
        // Negation flips the sign bit and nothing else, also for zeros, infinities and NaN: 1.5 is
        // 0x3FC00000 and becomes 0xBFC00000. A NaN is not zero, so ! gives 0 for it.
        u32 expected = op == '-' ? a ^ 0x80000000u : (FloatIsZero(a) ? 1u : 0u);
        EXPECT_EQ(PeekBytes(sim, kDestAt, TypeSize(resultType)), expected) << what << " of " << std::hex << a;
      }
      ExpectZ180Table(cpu, s.Bytes(), what);
    }
  }
}

// A refused operator returns false, reports message 401 once and emits no code. The operand is a
// static that is never loaded, so any byte found would come from the operator itself.
TEST_P(UnaryRun, OperatorsAnOperandTypeDoesNotTake) {
  CpuKind cpu = GetParam();
  struct Refused {
    char op;
    i16 type;
    i32 modifiers;
  };
  for (Refused r : {Refused{'~', kTypeFloat, 0}, Refused{'-', kTypeInt, kDerivePointer},
                    Refused{'~', kTypeChar, kDerivePointer}}) {
    OperatorSession os(cpu, UnaryRoutineNames());
    OperandSession& s = os.session;
    object x = s.Operand(s.Static("x", r.type, kSourceAt, r.modifiers));
    EXPECT_FALSE(ApplyUnaryOperator(r.op, &x)) << r.op << " type " << r.type;
    EXPECT_EQ(s.Messages(), std::vector<int>{401});
    EXPECT_TRUE(s.Bytes().empty());
  }
}

// The truth value of every type class: d = (x != 0) through EmitTestNonZero.
TEST_P(UnaryRun, TruthTestOfEveryTypeClass) {
  CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  struct Subject {
    const char* name;
    i16 type;
    i32 modifiers;
    int size;
    std::vector<u32> values;
  };
  // Several values have bits set in one byte only, such as 0x0100 for int or 0x00010000 for long,
  // so a test that leaves out a byte of the operand gives a wrong answer.
  const std::vector<Subject> subjects = {
      {"char", kTypeChar, 0, 1, {0, 1, 0x80, 0xFF}},
      {"int", kTypeInt, 0, 2, {0, 1, 0x8000, 0xFFFF, 0x0100}},
      {"unsigned", kTypeUnsigned, 0, 2, {0, 0x00FF, 0xFF00}},
      {"pointer", kTypeChar, kDerivePointer, 2, {0, 1, 0x8000}},
      {"long", kTypeLong, 0, 4, {0, 1, 0x80000000u, 0x00010000u, 0xFFFFFFFFu, 0x01000000u}},
      {"unsigned long", kTypeUnsignedLong, 0, 4, {0, 0x100, 0xFF000000u}},
      {"float", kTypeFloat, 0, 4, FloatValues()},
  };
  for (const Subject& subject : subjects) {
    for (Place p : kPlaces) {
      std::string what = std::string(CpuKindName(cpu)) + " truth of " + subject.name + " " +
                         kPlaceNames[static_cast<int>(p)];
      OperatorSession os(cpu, UnaryRoutineNames());
      OperandSession& s = os.session;
      // Places the operand as PlaceOperand does, but passes the modifiers on as well, which the
      // pointer subject needs. The size flag stays clear.
      gCurFuncFlags[1] = p == Place::FrameIx ? 0x08 : 0;
      object x = InFrame(p) ? s.Operand(s.Local("x", subject.type, kSourceOffset, subject.modifiers))
                            : s.Operand(s.Static("x", subject.type, kSourceAt, subject.modifiers));
      if (p == Place::Pushed) {
        LoadPrimary(&x);
        PushObjectValue(&x);
      }
      if (p == Place::Register) LoadPrimary(&x);
      EmitTestNonZero(&x);
      EXPECT_EQ(x.type, kTypeInt) << what;
      EXPECT_TRUE(IsDirect(&x)) << what;
      EXPECT_EQ(gConditionDone, 1) << what;
      object dest = s.Operand(s.Static("d", kTypeInt, kDestAt));
      // The truth value is already an int in the primary register, so it is stored without another
      // load.
      StoreValueInto(&dest);
      ExpectCleanCode(os, what);
      for (u32 a : subject.values) {
        PokeBytes(sim, SourceAddress(p), a, subject.size);
        PokeBytes(sim, kDestAt, 0xA5A5, 2);
        ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
        // The same bits can differ in truth by type: 0x80000000 is true as a long but false as a
        // float, being minus zero. The test of the modifiers keeps this rule to floats themselves,
        // as a pointer is judged by its address.
        bool truth = subject.type == kTypeFloat && subject.modifiers == 0 ? !FloatIsZero(a) : a != 0;
        EXPECT_EQ(PeekBytes(sim, kDestAt, 2), truth ? 1u : 0u)
            << what << " of " << std::hex << a << " code " << ShowBytes(s.Bytes());
      }
      ExpectZ180Table(cpu, s.Bytes(), what);
    }
  }
}

// The last argument names each instance after its processor; googletest requires these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cpus, UnaryRun, testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const testing::TestParamInfo<CpuKind>& info) { return CpuKindName(info.param); });

}  // namespace

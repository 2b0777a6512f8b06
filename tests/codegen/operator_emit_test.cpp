// The generated lines of operators and conversions where they are fixed,
// folding with the target's widths, the routines called for float and the
// numbered errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operators.h"
#include "codegen/value_move.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/report_counts.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"
#include "tests/codegen/operand_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Tests call Start before each case and then look at the session and at globals such as
// gGlobalFixups and gStackDepth. Those globals describe the latest case only, so its results have
// to be checked before the next Start.
struct Emit : testing::Test {
  void Start(CpuKind cpu) {
    // The old session has to be destroyed before the new one is built. Assigning the result of
    // make_unique alone would build the new one first, with both alive over the same globals.
    session.reset();
    session = std::make_unique<OperandSession>(cpu);
    // The flags are cleared on each Start, so a test that wants the size attribute (0x10) has to
    // set it afterwards.
    gCurFuncFlags[1] = 0;
  }
  object Static(const char* name, i16 type, u16 at, i32 modifiers = 0) {
    return session->Operand(session->Static(name, type, at, modifiers));
  }
  // A routine counts as called when the code left a fixup under its name. Calls do not appear in
  // the lines from TakeLines, so tests check the two separately.
  bool Calls(const char* routine) { return gGlobalFixups->Find(KxString(routine)) != nullptr; }
  std::unique_ptr<OperandSession> session;
};

// Float constants travel in object::value as their bit pattern. The bytes are copied, not
// converted: 1.0f is 0x3F800000, not 1.
float AsFloat(i32 bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
i32 Bits(float f) {
  i32 b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST_F(Emit, SmallConstantsAndConstantMultipliers) {
  struct Row {
    const char* op;
    i32 constant;
    Lines lines;
  };
  // Up to three steps are written as inc or dec, and 4 already uses an addition. For x * 10 the
  // code doubles x, saves 2x, doubles twice more to 8x and adds the saved 2x. For x * 3 it saves
  // x, doubles it and adds x.
  const Row rows[] = {
      {"+", 3, {"inc hl", "inc hl", "inc hl"}},
      {"-", 2, {"dec hl", "dec hl"}},
      {"+", 4, {"add hl, de"}},
      {"*", 10, {"add hl, hl", "push hl", "add hl, hl", "add hl, hl", "pop de", "add hl, de"}},
      {"*", 3, {"push hl", "add hl, hl", "pop de", "add hl, de"}},
  };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const Row& row : rows) {
      Start(cpu);
      object x = Static("x", kTypeInt, 0x8000);
      object c = MakeObject::FromInt(row.constant);
      ApplyTargetOperator(row.op, &x, &c);
      EXPECT_EQ(session->TakeLines(), row.lines) << row.op << row.constant;
      EXPECT_EQ(x.location, kLocPrimary);
    }
  }
  // x * -8: three doublings and the negation.
  Start(CpuKind::Quendle);
  object x = Static("x", kTypeInt, 0x8000);
  object c = MakeObject::FromInt(-8);
  ApplyTargetOperator("*", &x, &c);
  EXPECT_EQ(session->TakeLines(), (Lines{"add hl, hl", "add hl, hl", "add hl, hl"}));
  EXPECT_TRUE(Calls("c_neg"));
}

TEST_F(Emit, MultiplicationAndDivisionByProcessor) {
  Start(CpuKind::Quendle);
  object x = Static("x", kTypeInt, 0x8000);
  object seven = MakeObject::FromInt(7);
  ApplyTargetOperator("*", &x, &seven);
  // x moves from HL to BC for mul, and the low word of the product is copied from BC back to HL.
  EXPECT_EQ(session->TakeLines(), (Lines{"ld b, h", "ld c, l", "mul", "ld h, b", "ld l, c"}));

  Start(CpuKind::Z180);
  x = Static("x", kTypeInt, 0x8000);
  seven = MakeObject::FromInt(7);
  ApplyTargetOperator("*", &x, &seven);
  EXPECT_TRUE(Calls("c_mult"));
  EXPECT_EQ(session->TakeLines(), Lines{});

  // x / 8 and x / -8 on the Quendle: the shift routine with the power.
  for (i32 d : {8, -8}) {
    Start(CpuKind::Quendle);
    x = Static("x", kTypeInt, 0x8000);
    object divisor = MakeObject::FromInt(d);
    ApplyTargetOperator("/", &x, &divisor);
    // B carries the sign of the divisor, 0x80 for -8 and 0 for 8, while A carries the power: 3,
    // because 8 is 2 to the third.
    EXPECT_EQ(session->TakeLines(), (Lines{d < 0 ? "ld b, 0x80" : "ld b, 0x0", "ld a, 3"}));
    EXPECT_TRUE(Calls("c_divt"));
  }
  Start(CpuKind::Quendle);
  x = Static("x", kTypeUnsigned, 0x8000);
  object eight = MakeObject::FromInt(8);
  ApplyTargetOperator("/", &x, &eight);
  EXPECT_TRUE(Calls("c_usr"));
  // The operator rewrites its right operand: the divisor 8 has become the shift count 3.
  EXPECT_EQ(eight.value, 3);
}

// Under the size attribute a shift by a constant is never bigger than
// without it: a shift by one stays inline, longer ones may call the routine.
TEST_F(Emit, ShiftsByConstantsUnderTheSizeAttributeAreNoBigger) {
  auto bytesOf = [this](CpuKind cpu, bool size, i16 type, const char* op, i32 count) {
    Start(cpu);
    gCurFuncFlags[1] = size ? 0x10 : 0;
    object x = Static("x", type, 0x8000);
    object n = MakeObject::FromInt(count);
    ApplyTargetOperator(op, &x, &n);
    return session->Bytes().size();
  };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (i16 type : {kTypeInt, kTypeUnsigned}) {
      for (const char* op : {"<<", ">>"}) {
        for (i32 count = 1; count <= 15; ++count) {
          size_t bySpeed = bytesOf(cpu, false, type, op, count);
          // The compile under the size attribute has to be the second one. Each call of bytesOf
          // replaces the session, so the Calls check below sees the fixups of this compile.
          size_t bySize = bytesOf(cpu, true, type, op, count);
          std::string what = std::string(CpuKindName(cpu)) + " " + std::to_string(type) + op + std::to_string(count);
          EXPECT_LE(bySize, bySpeed) << what;
          if (count == 1) {
            EXPECT_EQ(bySize, bySpeed) << what;
            // The routine name follows the operator and the type: c_asl for a left shift of either
            // type, c_asr for a signed and c_usr for an unsigned right shift.
            EXPECT_FALSE(Calls(type == kTypeInt && op[0] == '>' ? "c_asr" : op[0] == '<' ? "c_asl" : "c_usr")) << what;
          }
        }
      }
    }
  }
}

TEST_F(Emit, SignedComparisonsWithConstants) {
  // x < 5: the constant moves by 0x8000, HL's sign is flipped, the carry
  // becomes 0/1 in three trailing bytes.
  Start(CpuKind::Quendle);
  object x = Static("x", kTypeInt, 0x8000);
  object five = MakeObject::FromInt(5);
  ApplyTargetOperator("<", &x, &five);
  // Adding 0x8000 to both sides maps the signed range onto 0 to 0xFFFF in the same order, so an
  // unsigned subtraction can decide. With x = -1 the code compares 0x7FFF with 0x8005, which
  // borrows, so the result is true.
  EXPECT_EQ(five.value, 0x8005);
  // The first addition shifts the sign into the carry, ccf flips it and rr brings it back to the
  // top: 0xFFFF becomes 0x7FFF. The bit that rr shifts out is the 0 brought in by the doubling, so
  // sbc starts without a borrow and needs no "or a". Then sbc hl, hl spreads the carry to 0 or
  // 0xFFFF, and bool makes that 0 or 1.
  EXPECT_EQ(session->TakeLines(), (Lines{"add hl, hl", "ccf", "rr hl", "sbc hl, de", "sbc hl, hl", "bool hl"}));
  EXPECT_EQ(x.trailLength, -3);
  EXPECT_EQ(x.carrySense, -1);
  EXPECT_EQ(x.type, kTypeInt);
  EXPECT_EQ(gConditionDone, 1);

  // 5 < x: the constant moves by one more and the carry is complemented.
  Start(CpuKind::Quendle);
  five = MakeObject::FromInt(5);
  x = Static("x", kTypeInt, 0x8000);
  // The constant becomes 0x8006. For x = 5, 0x8005 minus 0x8006 borrows and the complement gives
  // 0; for x = 6 nothing is borrowed and the result is 1. The complement accounts for the fourth
  // trailing byte. The result is described by the left operand, even though that one was the
  // constant.
  ApplyTargetOperator("<", &five, &x);
  EXPECT_EQ(x.value, 0);
  EXPECT_EQ(five.trailLength, -4);
  EXPECT_EQ(five.carrySense, 1);

  // 32767 < x is never true: the subtraction always borrows.
  Start(CpuKind::Quendle);
  object big = MakeObject::FromInt(32767);
  x = Static("x", kTypeInt, 0x8000);
  // Moving 32767 by 0x8000 and by one more would give 0x10000, which does not fit in a word. The
  // extra one is supplied by scf instead, as the borrow going into the subtraction.
  ApplyTargetOperator("<", &big, &x);
  Lines lines = session->TakeLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 5], "scf");
  EXPECT_EQ(lines[lines.size() - 4], "sbc hl,de");

  // The Z180 flips with xor and makes the 0/1 without bool.
  Start(CpuKind::Z180);
  x = Static("x", kTypeInt, 0x8000);
  five = MakeObject::FromInt(5);
  ApplyTargetOperator("<", &x, &five);
  // Here xor clears the carry, so sbc again starts without a borrow. Loading HL with 0 leaves the
  // flags alone, and rl l then moves the carry into bit 0. These last two instructions take three
  // and two bytes, which are the five trailing ones.
  EXPECT_EQ(session->TakeLines(), (Lines{"ld a, h", "xor 0x80", "ld h, a", "sbc hl, de", "ld hl, 0", "rl l"}));
  EXPECT_EQ(x.trailLength, -5);
}

TEST_F(Emit, PointerComparisonsAreUnsignedAndLongOnesMirrorWhenReversed) {
  Start(CpuKind::Quendle);
  object p = Static("p", kTypeInt, 0x8000, kDerivePointer);
  object q = Static("q", kTypeInt, 0x8002, kDerivePointer);
  // No sign is flipped for pointers, so nothing has cleared the carry yet and "or a" has to do it
  // before sbc. The result is a plain int truth value, with the pointer level gone.
  ApplyTargetOperator("<", &p, &q);
  EXPECT_EQ(session->TakeLines(), (Lines{"or a", "sbc hl, de", "sbc hl, hl", "bool hl"}));
  EXPECT_EQ(p.type, kTypeInt);
  EXPECT_EQ(p.indirection, 0u);

  // A long right operand in registers goes to the stack when the left is
  // loaded: the operands are reversed and "<" calls the routine for ">".
  Start(CpuKind::Quendle);
  object a = Static("a", kTypeLong, 0x8000);
  object b = Static("b", kTypeLong, 0x8004);
  LoadPrimary(&b);
  ApplyTargetOperator("<", &a, &b);
  EXPECT_TRUE(Calls("cl_gt"));
  EXPECT_FALSE(Calls("cl_lt"));
  EXPECT_EQ(gStackDepth, 0);
}

TEST_F(Emit, FloatOperatorsCallTheirRoutinesAndDropTheOperand) {
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const char* op : {"+", "-", "*", "/", "==", "<"}) {
      Start(cpu);
      object a = Static("a", kTypeFloat, 0x8000);
      object b = Static("b", kTypeFloat, 0x8004);
      ApplyTargetOperator(op, &a, &b);
      // The routine is picked by the first character of the operator, and whatever matches no arm
      // falls through to cf_lt. An operator added to the list above needs its own arm here.
      std::string routine = op[0] == '+' ? "F_add" : op[0] == '-' ? "F_sub" : op[0] == '*' ? "F_mul"
                            : op[0] == '/' ? "F_div" : op[0] == '=' ? "cf_eq" : "cf_lt";
      EXPECT_TRUE(Calls(routine.c_str())) << op;
      EXPECT_EQ(gStackDepth, 0) << op;
      EXPECT_TRUE(session->Messages().empty()) << op;
    }
  }
  // % and the bitwise operators have no float form.
  Start(CpuKind::Quendle);
  object a = Static("a", kTypeFloat, 0x8000);
  object i = Static("i", kTypeInt, 0x8004);
  ApplyTargetOperator("&", &a, &i);
  EXPECT_EQ(session->Messages(), std::vector<int>{kMsgInvalidOperatorType});
}

TEST_F(Emit, FoldingUsesTheTargetWidths) {
  struct Row {
    i16 leftType;
    i32 left;
    const char* op;
    i16 rightType;
    i32 right;
    i16 type;
    i32 value;
  };
  // Division truncates toward zero: -7 / 2 is -3 with remainder -1. A shift count of 33 acts as 1.
  // Results wrap at the target's width: 0x7FFF + 1 is -32768, and 300 * 300 = 90000 leaves 24464.
  // Against an unsigned 1, the int -1 counts as 0xFFFF, so "<" is false. Chars are unsigned and
  // add up as int. INT32_MIN / -1 does not fit the host's 32-bit int either, so its wrapped
  // quotient and the remainder 0 are fixed here.
  const Row rows[] = {
      {kTypeInt, -7, "/", kTypeInt, 2, kTypeInt, -3},
      {kTypeInt, -7, "%", kTypeInt, 2, kTypeInt, -1},
      {kTypeUnsigned, 7, ">>", kTypeInt, 1, kTypeUnsigned, 3},
      {kTypeInt, -16, ">>", kTypeInt, 2, kTypeInt, -4},
      {kTypeInt, 1, "<<", kTypeInt, 33, kTypeInt, 2},
      {kTypeInt, 5, "==", kTypeLong, 5, kTypeInt, 1},  // folded as long, completed as a truth value
      {kTypeInt, 4, "<", kTypeLong, 5, kTypeInt, 1},
      {kTypeInt, 0x7FFF, "+", kTypeInt, 1, kTypeInt, -32768},
      {kTypeInt, 300, "*", kTypeInt, 300, kTypeInt, static_cast<i16>(90000 & 0xFFFF)},
      {kTypeUnsigned, 0, "-", kTypeUnsigned, 1, kTypeUnsigned, 0xFFFF},
      {kTypeInt, -1, "<", kTypeUnsigned, 1, kTypeInt, 0},
      {kTypeChar, 200, "+", kTypeChar, 100, kTypeInt, 300},
      {kTypeLong, INT32_MIN, "/", kTypeLong, -1, kTypeLong, INT32_MIN},
      {kTypeLong, INT32_MIN, "%", kTypeLong, -1, kTypeLong, 0},
      {kTypeUnsignedLong, -1, ">>", kTypeUnsignedLong, 28, kTypeUnsignedLong, 15},
  };
  for (const Row& row : rows) {
    Start(CpuKind::Quendle);
    object l = MakeObject::InitConstant(row.leftType, row.left);
    object r = MakeObject::InitConstant(row.rightType, row.right);
    ApplyTargetOperator(row.op, &l, &r);
    EXPECT_EQ(l.location, kLocConstant) << row.left << row.op << row.right;
    EXPECT_EQ(l.type, row.type) << row.left << row.op << row.right;
    EXPECT_EQ(l.value, row.value) << row.left << row.op << row.right;
    EXPECT_TRUE(session->Messages().empty());
  }
  // Floats fold in single precision; their comparisons and logic give ints.
  Start(CpuKind::Quendle);
  object l = MakeObject::InitConstant(kTypeFloat, Bits(0.5f));
  object r = MakeObject::InitConstant(kTypeFloat, Bits(2.0f));
  {
    // Folding is called directly because ApplyTargetOperator reports "&&" as an unknown operator.
    // Both operands are nonzero, so the result is 1, and 0.5 counts as true although its whole
    // part is 0. The type has to come out as int even though resultType was set to float.
    TargetExpressionHandling logical(&l, &r);
    logical.resultType = kTypeFloat;
    EXPECT_TRUE(logical.FoldIfConstant(&l, &r, "&&"));
  }
  EXPECT_EQ(l.type, kTypeInt);
  EXPECT_EQ(l.value, 1);
  l = MakeObject::InitConstant(kTypeFloat, Bits(1.0f));
  r = MakeObject::InitConstant(kTypeFloat, Bits(3.0f));
  ApplyTargetOperator("/", &l, &r);
  // The comparison is exact: the quotient has to be rounded to single precision just as the host
  // rounds it.
  EXPECT_EQ(AsFloat(l.value), 1.0f / 3.0f);
}

TEST_F(Emit, ConstantConversions) {
  struct Row {
    i16 from;
    i32 value;
    i16 to;
    i32 result;
    bool narrowed;
  };
  // A change of sign at equal width is not narrowing: unsigned 65535 becomes int -1 unreported,
  // and int -1 made unsigned keeps -1 in value instead of 0xFFFF. Floats drop their fraction, so
  // -5.7 gives -5, reported for int but not for long. 3e9 is too big for a signed long but keeps
  // its 32 bits, 0xB2D05E00, while 1e19, beyond even a signed 64-bit number, gives 0. 70000 made
  // unsigned leaves 4464.
  const Row rows[] = {
      {kTypeInt, -1, kTypeChar, 0xFF, true},     {kTypeInt, -1, kTypeLong, -1, false},
      {kTypeUnsigned, 65535, kTypeInt, -1, false}, {kTypeChar, 200, kTypeInt, 200, false},
      {kTypeFloat, Bits(3e9f), kTypeLong, static_cast<i32>(0xB2D05E00), true},
      {kTypeFloat, Bits(1e19f), kTypeLong, 0, true}, {kTypeFloat, Bits(-5.7f), kTypeInt, -5, true},
      {kTypeFloat, Bits(-5.7f), kTypeLong, -5, false}, {kTypeLong, 70000, kTypeUnsigned, 70000 & 0xFFFF, true},
      {kTypeInt, -1, kTypeUnsigned, -1, false},
  };
  gCfgTcdmtn = 1;
  for (const Row& row : rows) {
    Start(CpuKind::Quendle);
    gTrivialWarningsOn = 1;
    object c = MakeObject::InitConstant(row.from, row.value);
    // The conversion is done by the constructor: c already holds the new value on the next line,
    // and the object stays only to be asked whether it narrowed.
    ConvertConstantValue conversion(&c, row.to, false, kConvReportNarrowing);
    EXPECT_EQ(c.value, row.result) << row.from << " " << row.value << " -> " << row.to;
    EXPECT_EQ(conversion.narrowed != 0, row.narrowed) << row.from << " " << row.value << " -> " << row.to;
  }
  // int to unsigned and long to unsigned long need no code; char to int does.
  object i = MakeObject::FromParts(kTypeInt, 0, kLocStatic, true);
  EXPECT_FALSE(ConvertCheck(&i, kTypeUnsigned, false, 3).NeedsCode());
  object l = MakeObject::FromParts(kTypeLong, 0, kLocStatic, true);
  EXPECT_FALSE(ConvertCheck(&l, kTypeUnsignedLong, false, 3).NeedsCode());
  // A char is one byte wide and has to be widened to a word, whereas the two pairs above keep both
  // their width and their bits.
  object c = MakeObject::FromParts(kTypeChar, 0, kLocStatic, true);
  EXPECT_TRUE(ConvertCheck(&c, kTypeInt, false, 3).NeedsCode());
}

// A value wanted as its own arithmetic type stays as it is wherever it is:
// no code, no report, the operand unchanged. A value of no arithmetic type
// still goes through its conversion: void in the register is made an int.
TEST_F(Emit, ValuesWantedAsTheirOwnTypeStayAsTheyAre) {
  enum class Place { Constant, Static, Register, Pushed };
  const i16 types[] = {kTypeChar, kTypeInt, kTypeUnsigned, kTypeLong, kTypeUnsignedLong, kTypeFloat};
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (i16 type : types) {
      for (Place place : {Place::Constant, Place::Static, Place::Register, Place::Pushed}) {
        Start(cpu);
        // For float the 300 is a bit pattern, not the number 300.0. Only its staying unchanged
        // matters here.
        object o = place == Place::Constant ? MakeObject::InitConstant(type, 300) : Static("v", type, 0x8000);
        // A pushed value passes through the register first, because PushObjectValue pushes what
        // LoadPrimary has loaded.
        if (place == Place::Register || place == Place::Pushed) LoadPrimary(&o);
        if (place == Place::Pushed) PushObjectValue(&o);
        // The lines of the load and the push are thrown away, so the check for emptiness below
        // sees only what the conversion emits.
        session->TakeLines();
        const object before = o;
        const i16 depth = gStackDepth;
        const size_t messages = session->Messages().size();
        ConvertObject(&o, type, false, kConvReportNarrowing | kConvClearHighByte);
        const std::string where = std::string(CpuKindName(cpu)) + " type " + std::to_string(type) + " place " +
                                  std::to_string(static_cast<int>(place));
        EXPECT_TRUE(session->TakeLines().empty()) << where;
        EXPECT_EQ(session->Messages().size(), messages) << where;
        EXPECT_EQ(gStackDepth, depth) << where;
        EXPECT_EQ(o.type, before.type) << where;
        EXPECT_EQ(o.indirection, before.indirection) << where;
        EXPECT_EQ(o.location, before.location) << where;
        EXPECT_EQ(o.lvalue, before.lvalue) << where;
        EXPECT_EQ(o.value, before.value) << where;
        EXPECT_EQ(o.charInA, before.charInA) << where;
      }
    }
  }
  Start(CpuKind::Quendle);
  object v = MakeObject::FromParts(kTypeVoid, 0, kLocPrimary, false);
  ConvertObject(&v, kTypeVoid, false, kConvReportNarrowing | kConvClearHighByte);
  EXPECT_EQ(v.type, kTypeInt);
  EXPECT_TRUE(session->TakeLines().empty());
}

TEST_F(Emit, RegisterAndStackConversionsByProcessor) {
  // An int in registers made a long: inline on the Quendle, Hi_Bl under
  // the size attribute and on the Z180.
  Start(CpuKind::Quendle);
  object x = Static("x", kTypeInt, 0x8000);
  LoadPrimary(&x);
  session->TakeLines();
  ConvertObject(&x, kTypeLong, false, 3);
  // The low word goes to DE, rla moves the sign bit of D into the carry, and sbc hl, hl turns it
  // into a high word of 0 or 0xFFFF for BC. For x = -2, DE is 0xFFFE and BC is 0xFFFF, which
  // together are -2 as a long.
  EXPECT_EQ(session->TakeLines(), (Lines{"ex de, hl", "ld a, d", "rla", "sbc hl, hl", "ld b, h", "ld c, l"}));
  // One pass compiles for the Quendle with the size attribute, the other for the Z180 without it.
  // x is not loaded beforehand, so the conversion starts from a value in memory.
  for (bool size : {true, false}) {
    Start(size ? CpuKind::Quendle : CpuKind::Z180);
    gCurFuncFlags[1] = size ? 0x10 : 0;
    x = Static("x", kTypeInt, 0x8000);
    ConvertObject(&x, kTypeLong, false, 3);
    EXPECT_TRUE(Calls("Hi_Bl"));
  }
  // A pushed int made a long: I__L on the Z180, the stack deeper by 2.
  Start(CpuKind::Z180);
  x = Static("x", kTypeInt, 0x8000);
  LoadPrimary(&x);
  PushObjectValue(&x);
  ConvertObject(&x, kTypeLong, false, 3);
  EXPECT_TRUE(Calls("I__L"));
  // gStackDepth falls by the bytes pushed: -2 for the int, -4 once the value has become a long.
  EXPECT_EQ(gStackDepth, -4);
  // A pushed long made a char: cut to its low word, H cleared, one word left.
  Start(CpuKind::Quendle);
  object l = Static("l", kTypeLong, 0x8000);
  LoadPrimary(&l);
  PushObjectValue(&l);
  session->TakeLines();
  ConvertObject(&l, kTypeChar, false, 3);
  // The work is done in the alternate registers, so the main set keeps its contents. The first pop
  // takes the low word, and the store puts it over the high word, now on top. The second part
  // clears the upper byte: 0x12345678 becomes 0x5678 and then 0x0078.
  EXPECT_EQ(session->TakeLines(), (Lines{"exx", "pop hl", "ld (sp+0), hl", "exx", "exx", "pop hl", "ld h, 0",
                                         "push hl", "exx"}));
  EXPECT_EQ(gStackDepth, -2);
  // A pushed char made a float converts as unsigned: one word becomes two.
  Start(CpuKind::Quendle);
  object c = Static("c", kTypeChar, 0x8000);
  LoadPrimary(&c);
  PushObjectValue(&c);
  ConvertObject(&c, kTypeFloat, false, 3);
  EXPECT_TRUE(Calls("U__F"));
  EXPECT_EQ(gStackDepth, -4);
}

// A pushed value made a pointer stays one word whatever the pointer's base
// type: an int to a long pointer needs no code, a long to a float pointer
// only its narrowing.
TEST_F(Emit, PushedValuesMadePointersStayOneWord) {
  // The third argument of ConvertObject asks for a pointer to the base type. If the base type
  // itself decided the width, long and float would leave two words and a depth of -4.
  const struct {
    CpuKind cpu;
    i16 from, base;
    i16 depth;
    bool code;
  } cases[] = {{CpuKind::Quendle, kTypeInt, kTypeLong, -2, false},
               {CpuKind::Z180, kTypeUnsigned, kTypeFloat, -2, false},
               {CpuKind::Quendle, kTypeChar, kTypeLong, -2, false},
               {CpuKind::Quendle, kTypeLong, kTypeFloat, -2, true},
               {CpuKind::Z180, kTypeUnsignedLong, kTypeLong, -2, true}};
  for (const auto& c : cases) {
    Start(c.cpu);
    object x = Static("x", c.from, 0x8000);
    LoadPrimary(&x);
    PushObjectValue(&x);
    // The size is taken after the load and the push, so only growth caused by the conversion
    // counts as code.
    size_t before = session->Bytes().size();
    ConvertObject(&x, c.base, true, 3);
    EXPECT_EQ(gStackDepth, c.depth) << c.from << " to " << c.base;
    EXPECT_EQ(session->Bytes().size() > before, c.code) << c.from << " to " << c.base;
    // These four routines widen a pushed word to two, which a pointer must not get.
    EXPECT_FALSE(Calls("I__L") || Calls("U__L") || Calls("I__F") || Calls("U__F")) << c.from << " to " << c.base;
  }
}

TEST_F(Emit, NumberedErrors) {
  struct Row {
    const char* op;
    i16 leftType;
    i32 leftModifiers;
    bool leftConstant;
    i16 rightType;
    i32 rightModifiers;
    bool rightConstant;
    int message;
  };
  // Constant operands are built with the value 0, which supplies the zero divisors, one below a
  // variable and one below another constant. Adding an int to a void pointer fails because the
  // element size to scale by is 0. For float operands, % and << are reported under different
  // numbers. The logical "&&" is as unknown here as "?".
  const Row rows[] = {
      {"+", kTypeInt, kDerivePointer, false, kTypeInt, kDerivePointer, false, kMsgInvalidOperandTypes},
      {"/", kTypeInt, 0, false, kTypeInt, 0, true, kMsgDivideByConstantZero},
      {"%", kTypeInt, 0, true, kTypeInt, 0, true, kMsgDivideByConstantZero},
      {"%", kTypeFloat, 0, false, kTypeFloat, 0, false, kMsgInvalidOperandTypes},
      {"-", kTypeInt, kDerivePointer, false, kTypeLong, kDerivePointer, false, kMsgInvalidOperandTypes},
      {"+", kTypeVoid, kDerivePointer, false, kTypeInt, 0, false, kMsgElementSizeZero},
      {"+", kTypeVoid, 0, false, kTypeInt, 0, false, kMsgVoidOperand},
      {"?", kTypeInt, 0, false, kTypeInt, 0, false, kMsgUnknownOperator},
      {"&&", kTypeInt, 0, false, kTypeInt, 0, false, kMsgUnknownOperator},
      {"<<", kTypeFloat, 0, false, kTypeInt, 0, false, kMsgInvalidOperatorType},
  };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const Row& row : rows) {
      Start(cpu);
      object l = row.leftConstant ? MakeObject::InitConstant(row.leftType, 0)
                                  : Static("l", row.leftType, 0x8000, row.leftModifiers);
      object r = row.rightConstant ? MakeObject::InitConstant(row.rightType, 0)
                                   : Static("r", row.rightType, 0x8004, row.rightModifiers);
      ApplyTargetOperator(row.op, &l, &r);
      std::vector<int> messages = session->Messages();
      ASSERT_FALSE(messages.empty()) << row.op;
      // Only the first message is fixed; others may follow it. The stack has to be level after an
      // error too.
      EXPECT_EQ(messages.front(), row.message) << row.op;
      EXPECT_EQ(gStackDepth, 0) << row.op;
    }
  }
}

}  // namespace

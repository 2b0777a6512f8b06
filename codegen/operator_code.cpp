// Target code of the binary operators, by result type, for both processors.
// The Z180 lacks the Quendle's bool, mul, the 16-bit and, or and rotates:
// where the Quendle sequence uses them, the Z180 gets a sequence of its own
// or a run-time routine with the same result.
#include <cstdlib>
#include <cstring>

#include "codegen/access_templates.h"
#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand_move.h"
#include "codegen/operators.h"
#include "codegen/runtime_call.h"
#include "codegen/value_move.h"
#include "compcore/symbols/type_sizes.h"
#include "compcore/input/scanner_reports.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"

namespace {

// A constant operand's integer, a float truncated (out of range it gives the
// bits IntegerOfFloat gives, never undefined behaviour).
i32 ConstantInteger(const object* o) {
  if (o->type == kTypeFloat && IsDirect(o)) {
    float f;
    // value holds the float's bit pattern, not a number, so the bytes are copied out. Converting
    // value itself would give a meaningless integer.
    std::memcpy(&f, &o->value, sizeof f);
    return static_cast<i32>(IntegerOfFloat(f));
  }
  return o->value;
}

// The negation of a 32-bit value modulo 2 to the 32nd (the most negative
// value is its own negation).
i32 Negated(i32 v) { return static_cast<i32>(0u - static_cast<u32>(v)); }

// Halves v until 1 is left and counts the steps, so 8 gives 3. The result is exact for powers of
// two, which is what the divide paths pass. Both 0 and 1 give 0.
int Log2(u32 v) {
  int k = 0;
  while (v > 1) v >>= 1, ++k;
  return k;
}

bool IsConstant(const object* o) { return o->location == kLocConstant; }

// "ld hl, n" and the call of the shift routine.
constexpr int kShiftRoutineBytes = 6;

// The bytes of the lines ShiftByConstant emits for a count of 1 to 15.
int InlineShiftBytes(i32 n, bool toLeft, bool arithmetic) {
  int bytes = 0;
  // Counts of 8 and more start with the byte move, and only the remaining places are paid for per
  // step. A left shift by 10 takes 3 + 2 * 1 = 5 bytes and fits the limit of 6. An unsigned right
  // shift by 10 on the Z180 takes 3 + 2 * 4 = 11 and does not.
  if (n >= 8) {
    bytes = toLeft || !arithmetic ? 3 : 5;
    n -= 8;
  }
  // These sizes must stay in step with the lines that ShiftByConstant emits, or the size decision
  // is made on wrong numbers.
  int step = toLeft ? 1 : !IsQuendle() ? 4 : arithmetic ? 3 : 2;
  return bytes + static_cast<int>(n) * step;
}

// The flip of the sign bit, so that an unsigned subtraction orders signed
// values; the carry is clear afterwards.
void FlipHl() {
  // The doubling moves the sign bit into the carry and leaves bit 0 clear. After ccf the rotate
  // puts the inverted sign back and shifts that clear bit into the carry. On the Z180 the xor
  // clears the carry and the load after it leaves the flags alone, but A is overwritten.
  if (IsQuendle()) {
    EmitConstantLines({"add hl, hl", "ccf", "rr hl"});
  } else {
    EmitConstantLines({"ld a, h", "xor 0x80", "ld h, a"});
  }
}

// Does for DE what FlipHl does for HL, but without its promise about the carry. On the Quendle, rl
// de takes the old carry into bit 0 and rr de hands it back. A caller that needs the carry clear
// must therefore run FlipHl last.
void FlipDe() {
  if (IsQuendle()) {
    EmitConstantLines({"rl de", "ccf", "rr de"});
  } else {
    EmitConstantLines({"ld a, d", "xor 0x80", "ld d, a"});
  }
}

// Comparison texts by operator: '<', 'l' (<=), '>', 'g' (>=).
char ComparisonCode(char first, char second) {
  if (first == '<') return second == '=' ? 'l' : '<';
  return second == '=' ? 'g' : '>';
}

}  // namespace

// Tells an operator method whether the base class step before it has left code to be emitted. The
// state moves to kOpDone at once, so a second call for the same operation returns false and
// nothing is emitted twice.
bool TargetExpressionHandling::CodeNeeded() {
  if (state != kOpCodeNeeded) return false;
  state = kOpDone;
  return true;
}

// A char result is computed as an int. Methods that assign this back to resultType need no char
// case in their switch. Add and Subtract leave resultType as it is, because they still have to
// tell a char sum apart.
i32 TargetExpressionHandling::CodeType() const { return resultType == kTypeChar ? i32{kTypeInt} : resultType; }

void TargetExpressionHandling::CallRuntime(const char* name) {
  // The operands themselves go to the routine, never to the stack.
  if (gPendingPrimary == left || gPendingPrimary == right) gPendingPrimary = nullptr;
  CallRuntimeRoutine(name);
}

// --- + and - ---------------------------------------------------------------------

bool TargetExpressionHandling::TryIncrement() {
  // The cast to 16 bits lets large unsigned constants qualify: adding 65535 becomes adding -1, one
  // "dec hl", with the same result modulo 65536. Only a constant on the right is tried.
  return IsConstant(right) && EmitIncDec(static_cast<i16>(ConstantInteger(right)));
}

// The constant is negated before it is narrowed, so subtracting 2 gives -2 and two "dec hl", while
// subtracting -1 gives a single "inc hl".
bool TargetExpressionHandling::TryDecrement() {
  return IsConstant(right) && EmitIncDec(static_cast<i16>(Negated(ConstantInteger(right))));
}

bool TargetExpressionHandling::EmitIncDec(i32 n) {
  // This test comes before anything is emitted. On false the caller still has both operands
  // untouched and can place them for the general sequence.
  if (n < -3 || n > 3) return false;
  // A char sum is computed in HL like every other char sum (as wide as
  // "add hl, de" makes it), never wrapped in A.
  LoadPrimary(left);
  if (resultType != kTypeChar) ConvertObject(left, resultType, false, kConvReportNarrowing | kConvClearHighByte);
  // With n equal to 0 the loop emits nothing, and the loaded left operand is already the result.
  for (int i = 0; i < std::abs(n); ++i) EmitConstantLine(n > 0 ? ConstantLine("inc hl") : ConstantLine("dec hl"));
  return true;
}

void TargetExpressionHandling::Add() {
  IMDExpressionHandling::Add();
  if (!CodeNeeded()) return;
  ClearConditionState();
  switch (resultType) {
    case kTypeChar:
    case kTypeInt:
    case kTypeUnsigned:
    case kTypeVoid:
      // The short form loads the left operand itself, so PlaceOperands may run only when
      // TryIncrement has returned false.
      if (!TryIncrement()) {
        PlaceOperands(kPlacePrimary, kPlaceDE, kSwapNone);
        EmitAddHlDe();
      }
      // Marks that H may hold more than a clean high byte: 200 + 100 leaves 0x012C in HL, with the
      // carry out of the char in H. The flag is written for the other 16-bit types too, which
      // resets it to false.
      left->charCarryInH = resultType == kTypeChar;
      return;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("L_add");
      return;
    case kTypeFloat:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("F_add");
      // The float path drops four bytes from the target stack after the call, while the long path
      // emits no adjustment after its routine. Keep this difference when a routine is replaced, or
      // the target stack gets out of balance.
      EmitStackAdjust(4, true);
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

void TargetExpressionHandling::Subtract() {
  IMDExpressionHandling::Subtract();
  if (!CodeNeeded()) return;
  ClearConditionState();
  switch (resultType) {
    case kTypeChar:
    case kTypeInt:
    case kTypeUnsigned:
    case kTypeVoid:
      if (!TryDecrement()) {
        // The order of the operands matters here, so the placing uses kSwapRestore where Add uses
        // kSwapNone. The left operand has to be in HL and the right one in DE for HL - DE.
        PlaceOperands(kPlacePrimary, kPlaceDE, kSwapRestore);
        EmitSubHlDe();
      }
      left->charCarryInH = resultType == kTypeChar;
      return;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapRestore);
      CallRuntime("L_sub");
      return;
    case kTypeFloat:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapRestore);
      CallRuntime("F_sub");
      EmitStackAdjust(4, true);
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

// --- * / % --------------------------------------------------------------------------

void TargetExpressionHandling::MultiplyByConstant() {
  // Only the low 16 bits of the constant count, since the product is kept modulo 65536. An
  // unsigned factor of 65535 becomes -1 and costs just the negation.
  i16 d = static_cast<i16>(ConstantInteger(right));
  // The absolute value is taken as an int, so -32768 gives 32768 without overflow.
  int magnitude = std::abs(static_cast<int>(d));
  int doublings = 0;
  int base = magnitude;
  while (base % 2 == 0 && base > 1) base /= 2, ++doublings;
  // The magnitude is now base * 2^doublings. Shifts and one addition cover 1 to 64 for base 1,
  // then 3, 6 and 12, and 5, 10, 20 and 40. Zero keeps base 0 and goes to the general
  // multiplication.
  bool shiftAdd = (base == 1 && doublings <= 6) || (base == 3 && doublings <= 2) || (base == 5 && doublings <= 3);
  if (!shiftAdd) {
    PlaceOperands(kPlacePrimary, kPlaceDE, kSwapNone);
    if (IsQuendle()) {
      // The factors go in as BC and DE, and the low 16 bits of the product come back in BC. Those
      // bits are the same for signed and unsigned factors, so one sequence serves both types.
      EmitConstantLines({"ld b, h", "ld c, l", "mul", "ld h, b", "ld l, c"});
    } else {
      CallRuntime("c_mult");
    }
    return;
  }
  PlaceOperands(kPlacePrimary, kPlaceAsIs, kSwapNone);
  for (int i = 0; i < doublings; ++i) EmitAddHlHl();
  if (base != 1) {
    // HL holds x times the power of two here, and this copy is added back after one or two more
    // doublings. For 20, HL is 4x; it is saved, doubled twice to 16x, and the sum with DE gives
    // 20x.
    EmitPushRegister(kRHL);
    EmitAddHlHl();
    if (base == 5) EmitAddHlHl();
    EmitPopRegister(kRDE);
    EmitAddHlDe();
  }
  // The product was built from the magnitude, so the sign of a negative factor is applied last.
  if (d < 0) CallRuntime("c_neg");
}

void TargetExpressionHandling::Multiply() {
  IMDExpressionHandling::Multiply();
  if (!CodeNeeded()) return;
  ClearConditionState();
  resultType = CodeType();
  switch (resultType) {
    case kTypeInt:
    case kTypeUnsigned:
      // Only a constant on the right gets the shift-and-add treatment. A constant on the left
      // takes the general path below.
      if (IsConstant(right)) {
        MultiplyByConstant();
        return;
      }
      PlaceOperands(kPlacePrimary, kPlaceDE, kSwapNone);
      if (IsQuendle()) {
        EmitConstantLines({"ld b, h", "ld c, l", "mul", "ld h, b", "ld l, c"});
      } else {
        CallRuntime("c_mult");
      }
      return;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("G_mul");
      return;
    case kTypeFloat:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("F_mul");
      EmitStackAdjust(4, true);
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

void TargetExpressionHandling::Divide() {
  IMDExpressionHandling::Divide();
  if (!CodeNeeded()) return;
  ClearConditionState();
  resultType = CodeType();
  switch (resultType) {
    case kTypeInt: {
      // For a right operand that is not a constant this value means nothing. It is used only after
      // IsConstant has been tested in the condition below.
      i16 d = static_cast<i16>(ConstantInteger(right));
      u32 magnitude = static_cast<u32>(std::abs(static_cast<int>(d)));
      // The limit of 16384 keeps out -32768, whose magnitude is also a power of two; that divisor
      // goes to c_div.
      if (IsQuendle() && IsConstant(right) && IsPowerOfTwo(magnitude) && magnitude <= 16384) {
        PlaceOperands(kPlacePrimary, kPlaceAsIs, kSwapRestore);
        // The routine gets the sign of the divisor in B and the power in A. A division by -8 loads
        // 0x80 into B and 3 into A, with the dividend in HL.
        EmitConstantLine(d < 0 ? ConstantLine("ld b, 0x80") : ConstantLine("ld b, 0x0"));
        EmitAsmLine("ld a, %d", Log2(magnitude));
        CallRuntime("c_divt");
        return;
      }
      // c_div and c_udv take the dividend in DE and the divisor in HL. Remainder relies on the
      // same arrangement.
      PlaceOperands(kPlaceDE, kPlacePrimary, kSwapRestore);
      CallRuntime("c_div");
      return;
    }
    case kTypeUnsigned: {
      // The mask turns a constant stored as a negative number into its 16-bit unsigned value, so
      // -32768 counts as 0x8000 and becomes a shift by 15.
      u32 divisor = static_cast<u32>(ConstantInteger(right)) & 0xFFFF;
      if (IsQuendle() && IsConstant(right) && IsPowerOfTwo(divisor)) {
        // A shift right by the power does the division.
        right->value = Log2(divisor);
        // The right operand now holds the shift count instead of the divisor: dividing by 16
        // leaves 4 in it. The change has to precede this placing, which loads that count into HL,
        // and the object keeps the new value afterwards.
        PlaceOperands(kPlaceDE, kPlacePrimary, kSwapRestore);
        CallRuntime("c_usr");
        return;
      }
      PlaceOperands(kPlaceDE, kPlacePrimary, kSwapRestore);
      CallRuntime("c_udv");
      return;
    }
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapRestore);
      CallRuntime(resultType == kTypeLong ? "L_div" : "G_div");
      return;
    case kTypeFloat:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapRestore);
      CallRuntime("F_div");
      EmitStackAdjust(4, true);
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

void TargetExpressionHandling::Remainder() {
  IMDExpressionHandling::Remainder();
  if (!CodeNeeded()) return;
  ClearConditionState();
  resultType = CodeType();
  switch (resultType) {
    case kTypeInt:
    case kTypeUnsigned:
      PlaceOperands(kPlaceDE, kPlacePrimary, kSwapRestore);
      CallRuntime(resultType == kTypeInt ? "c_div" : "c_udv");
      // The division routines leave the quotient in HL, where Divide takes it, and the remainder
      // in DE. The exchange moves the remainder to HL, where a 16-bit result is expected.
      EmitExDeHl();
      return;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapRestore);
      CallRuntime(resultType == kTypeLong ? "L_mod" : "G_mod");
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

// --- Shifts ----------------------------------------------------------------------------

// A constant count of 1 to 15 is shifted inline; the byte move does eight
// places at once. Under the size attribute only where the lines take no more
// bytes than the count and the call of the routine would.
bool TargetExpressionHandling::ShiftByConstant(bool toLeft) {
  if (!IsConstant(right)) return false;
  i32 n = ConstantInteger(right);
  // A count of 0, a negative count or one of 16 and more is left to the run-time routine.
  if (n < 1 || n > 15) return false;
  // Callers have already replaced resultType by CodeType, so a char operand counts as an int here
  // and is shifted with its sign.
  bool arithmetic = resultType == kTypeInt;
  // Every false return comes before the placing, because the caller then places the operands in
  // other registers for the routine.
  if (FunctionCompiledForSize() && InlineShiftBytes(n, toLeft, arithmetic) > kShiftRoutineBytes) return false;
  PlaceOperands(kPlacePrimary, kPlaceAsIs, kSwapNone);
  if (n >= 8) {
    if (toLeft) {
      EmitConstantLines({"ld h, l", "ld l, 0"});
    } else if (arithmetic) {
      // L takes the high byte first, since H is overwritten at the end. The rla moves the sign
      // into the carry and "sbc a, a" spreads it over a byte: 0xF234 becomes 0xFFF2.
      EmitConstantLines({"ld l, h", "ld a, h", "rla", "sbc a, a", "ld h, a"});
    } else {
      EmitConstantLines({"ld l, h", "ld h, 0"});
    }
    // Only the places beyond the byte move are left, so a count of 11 continues with three single
    // shifts.
    n -= 8;
  }
  for (int i = 0; i < n; ++i) {
    if (toLeft) {
      EmitAddHlHl();
    } else if (arithmetic) {
      EmitShiftRightArith();
    } else {
      EmitShiftRightLogical();
    }
  }
  return true;
}

void TargetExpressionHandling::ShiftLeft() {
  IMDExpressionHandling::ShiftLeft();
  if (!CodeNeeded()) return;
  ClearConditionState();
  resultType = CodeType();
  switch (resultType) {
    case kTypeInt:
    case kTypeUnsigned:
      if (ShiftByConstant(true)) return;
      PlaceOperands(kPlaceDE, kPlacePrimary, kSwapRestore);
      // Signed and unsigned values share this routine, as a left shift gives the same bits for
      // both. ShiftRight has to choose by type, because the bits that enter at the top differ.
      CallRuntime("c_asl");
      return;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapRestore);
      CallRuntime("L_asl");
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

void TargetExpressionHandling::ShiftRight() {
  IMDExpressionHandling::ShiftRight();
  if (!CodeNeeded()) return;
  ClearConditionState();
  resultType = CodeType();
  switch (resultType) {
    case kTypeInt:
    case kTypeUnsigned:
      if (ShiftByConstant(false)) return;
      PlaceOperands(kPlaceDE, kPlacePrimary, kSwapRestore);
      CallRuntime(resultType == kTypeInt ? "c_asr" : "c_usr");
      return;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapRestore);
      CallRuntime(resultType == kTypeLong ? "L_asr" : "G_asr");
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

// --- Bitwise operators --------------------------------------------------------------

void TargetExpressionHandling::Or() {
  IMDExpressionHandling::Or();
  AndOrCode("or hl, de", "o_", "L_or");
}

void TargetExpressionHandling::Xor() {
  IMDExpressionHandling::Xor();
  if (!CodeNeeded()) return;
  ClearConditionState();
  resultType = CodeType();
  switch (resultType) {
    case kTypeInt:
    case kTypeUnsigned:
      // Neither processor gets a 16-bit xor here. The inline form works through A one byte at a
      // time, while the size attribute trades it for a call. The two forms need different
      // placings, so the choice comes before PlaceOperands.
      if (FunctionCompiledForSize()) {
        PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
        CallRuntime("x_");
      } else {
        PlaceOperands(kPlaceDE, kPlacePrimary, kSwapNone);
        EmitConstantLines({"ld a, l", "xor e", "ld l, a", "ld a, h", "xor d", "ld h, a"});
      }
      return;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("L_xor");
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

void TargetExpressionHandling::And() {
  IMDExpressionHandling::And();
  AndOrCode("and hl, de", "a_", "L_and");
}

void TargetExpressionHandling::AndOrCode(const char* quendleLine, const char* intRoutine, const char* longRoutine) {
  if (!CodeNeeded()) return;
  // A doubled operator character marks "&&" or "||", which arrive through the same two methods.
  // The test follows CodeNeeded, so an operation that was already folded never reaches the report.
  if (text[1] == text[0]) {
    // && and || only fold here; their code is branches, never bitwise.
    ReportErrorHere(kMsgUnknownOperator, text);
    return;
  }
  ClearConditionState();
  resultType = CodeType();
  switch (resultType) {
    case kTypeInt:
    case kTypeUnsigned:
      // The two branches differ in placing as well as in code: the Quendle instruction works on DE
      // and HL, while the Z180 routine finds the left operand on the stack.
      if (IsQuendle()) {
        PlaceOperands(kPlaceDE, kPlacePrimary, kSwapNone);
        EmitAsmLine("%s", quendleLine);
      } else {
        PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
        CallRuntime(intRoutine);
      }
      return;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime(longRoutine);
      return;
    default: ReportInvalidOperatorType(); return;
  }
}

// --- Comparisons --------------------------------------------------------------------

// The carry after the subtraction becomes HL = 0 or 1 with Z set exactly
// when HL is 0; a branch may drop these trailing bytes and test the carry.
void TargetExpressionHandling::EndComparison(i16 carrySense) {
  left->trailLength = 0;
  left->zSense = 0;
  // A positive sense means the comparison is true when the subtraction left no carry. The ccf
  // turns that round so that the lines below always make 1 from a set carry. It counts as a
  // trailing byte, since a branch can test the opposite carry instead.
  if (carrySense > 0) {
    EmitConstantLine("ccf");
    left->trailLength = -1;
  }
  if (IsQuendle()) {
    // "sbc hl, hl" gives 0 or 0xFFFF from the carry, and "bool hl" reduces that to 0 or 1.
    // Together they are three bytes, so trailLength ends as -3, or -4 with the ccf.
    EmitConstantLines({"sbc hl, hl", "bool hl"});
    left->trailLength = static_cast<i16>(left->trailLength - 3);
  } else {
    // The load must not be replaced by a form that changes flags, such as an xor, because "rl l"
    // takes the carry of the subtraction into bit 0. The two lines are five bytes.
    EmitConstantLines({"ld hl, 0", "rl l"});
    left->trailLength = static_cast<i16>(left->trailLength - 5);
  }
  left->carrySense = carrySense;
}

void TargetExpressionHandling::CompareSigned(char op, char second) {
  char code = ComparisonCode(op, second);
  bool rightConstant = IsConstant(right);
  bool leftConstant = !rightConstant && IsConstant(left);
  // Which constant moves by one, the placing and the carry sense.
  bool plusOne = false;
  bool leftInHl = true;
  i16 carrySense = -1;
  // In each case the carry means "HL is less than DE", and a constant operand always ends up in
  // DE. Where equality would fall on the wrong side, the constant grows by one. For x > 5, DE
  // stands for 6: the carry is set for x up to 5, so the sense is 1 and no carry means true.
  switch (code) {
    case '<':
      plusOne = leftConstant;
      leftInHl = !leftConstant;
      carrySense = leftConstant ? 1 : -1;
      break;
    case 'l':
      plusOne = rightConstant;
      leftInHl = rightConstant;
      carrySense = rightConstant ? -1 : 1;
      break;
    case '>':
      plusOne = rightConstant;
      leftInHl = rightConstant;
      carrySense = rightConstant ? 1 : -1;
      break;
    default:
      plusOne = leftConstant;
      leftInHl = !leftConstant;
      carrySense = leftConstant ? -1 : 1;
      break;
  }
  bool alwaysCarry = false;
  object* constant = rightConstant ? right : (leftConstant ? left : nullptr);
  if (constant != nullptr) {
    // The constant gets its sign bit flipped at compile time, so -1 becomes 0x7FFF and 0 becomes
    // 0x8000. Only the operand in HL then needs the flip at run time.
    u32 v = (static_cast<u32>(constant->value) + 0x8000) & 0xFFFF;
    if (plusOne) {
      // This is the constant 32767, where adding one would wrap to 0 and reverse the answer. The
      // extra one is supplied by the carry instead, see the scf below.
      if (v == 0xFFFF) {
        alwaysCarry = true;
      } else {
        ++v;
      }
    }
    constant->value = static_cast<i32>(v);
    // The shifted value needs 16 bits, 5 having become 0x8005, so a char constant must be loaded
    // as an int.
    if (constant->type == kTypeChar) constant->type = kTypeInt;
  }
  if (leftInHl) {
    PlaceOperands(kPlacePrimary, kPlaceDE, kSwapNote);
  } else {
    PlaceOperands(kPlaceDE, kPlacePrimary, kSwapNote);
  }
  // FlipHl has to be the last step before the subtraction, as it clears the carry that "sbc hl,
  // de" takes in. FlipDe alone does not do so on the Quendle.
  if (constant == nullptr) FlipDe();
  FlipHl();
  if (alwaysCarry) {
    // With the carry set, HL - 0xFFFF - 1 borrows for every value of HL, which is the right result
    // for x <= 32767.
    EmitConstantLines({"scf", "sbc hl,de"});
  } else {
    EmitConstantLine("sbc hl, de");
  }
  EndComparison(carrySense);
}

void TargetExpressionHandling::CompareUnsigned(char op, char second) {
  char code = ComparisonCode(op, second);
  // For < and <= the left operand is in HL, for > and >= it is in DE. The carry then means "true"
  // for all four operators, which is why the sense passed at the end is fixed at -1.
  if (code == '<' || code == 'l') {
    PlaceOperands(kPlacePrimary, kPlaceDE, kSwapNote);
  } else {
    PlaceOperands(kPlaceDE, kPlacePrimary, kSwapNote);
  }
  // "or a" clears the carry for the strict operators. With scf the subtraction takes off one more,
  // so equal operands borrow too: 7 <= 7 computes 7 - 7 - 1 and sets the carry.
  EmitConstantLine(code == '<' || code == '>' ? ConstantLine("or a") : ConstantLine("scf"));
  EmitConstantLine("sbc hl, de");
  EndComparison(-1);
}

void TargetExpressionHandling::CompareWithRoutine(char op, char second) {
  char code = ComparisonCode(op, second);
  PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNote);
  // With the operands reversed the mirrored routine gives the same answer.
  if (reversed != 0) {
    // Pairs of an operator and its mirror, as a < b is the same as b > a. The break in the loop is
    // needed: without it, '<' would become '>' at the first pair and be turned back at the third.
    static constexpr char kMirror[] = {'<', '>', 'l', 'g', '>', '<', 'g', 'l'};
    for (int i = 0; i < 8; i += 2) {
      if (kMirror[i] == code) {
        code = kMirror[i + 1];
        break;
      }
    }
  }
  const char* prefix = resultType == kTypeLong ? "cl_" : (resultType == kTypeUnsignedLong ? "cg_" : "cf_");
  const char* suffix = code == '<' ? "lt" : code == 'l' ? "le" : code == '>' ? "gt" : "ge";
  // Prefix and suffix make five characters, for example "cl_lt", so the name fits with its
  // terminator.
  char name[8];
  std::strcpy(name, prefix);
  std::strcat(name, suffix);
  CallRuntime(name);
}

// Defines one ordering operator. The base class step runs first and CodeNeeded ends the method
// when no code is wanted. The old condition state of the left operand is forgotten before the
// comparison, because EndComparison writes the new trailing length and senses into that same
// object.
#define VEK_COMPARE_SLOT(Name, first, second)                             \
  void TargetExpressionHandling::Name() {                                  \
    IMDExpressionHandling::Name();                                         \
    if (!CodeNeeded()) return;                                             \
    resultType = CodeType();                                               \
    left->ForgetConditionState();                                          \
    switch (resultType) {                                                  \
      case kTypeInt: CompareSigned(first, second); break;                 \
      case kTypeUnsigned: CompareUnsigned(first, second); break;          \
      case kTypeLong:                                                      \
      case kTypeUnsignedLong:                                              \
      case kTypeFloat: CompareWithRoutine(first, second); break;          \
      default: ReportInvalidOperatorType(); break;                        \
    }                                                                      \
    gConditionDone = 1;                                                    \
    gConditionInFlags = 1;                                                 \
  }
VEK_COMPARE_SLOT(Less, '<', '\0')
VEK_COMPARE_SLOT(LessEqual, '<', '=')
VEK_COMPARE_SLOT(Greater, '>', '\0')
VEK_COMPARE_SLOT(GreaterEqual, '>', '=')
#undef VEK_COMPARE_SLOT

void TargetExpressionHandling::Equal() {
  IMDExpressionHandling::Equal();
  if (!CodeNeeded()) return;
  resultType = CodeType();
  left->ForgetConditionState();
  switch (resultType) {
    case kTypeInt:
    case kTypeUnsigned:
      if (IsQuendle()) {
        PlaceOperands(kPlaceDE, kPlacePrimary, kSwapNone);
        // The "or a" clears the carry so that the subtraction is exact. The rest inverts the
        // difference: equal operands give 0, then 0, 0xFFFF and 1, while a difference of 3 gives
        // 1, 0 and 0.
        EmitConstantLines({"or a", "sbc hl, de", "bool hl", "dec hl", "bool hl"});
        left->zSense = 1;
        left->carrySense = 0;
        // The last three one-byte instructions only build the value. Without them the zero flag of
        // the subtraction is still there, and it is set when the operands are equal, hence the
        // zSense of 1.
        left->trailLength = -3;
      } else {
        PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
        CallRuntime("e_");
      }
      break;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("eq_4");
      break;
    case kTypeFloat:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("cf_eq");
      break;
    default: ReportInvalidOperatorType(); break;
  }
  gConditionDone = 1;
  gConditionInFlags = 1;
}

void TargetExpressionHandling::NotEqual() {
  IMDExpressionHandling::NotEqual();
  if (!CodeNeeded()) return;
  resultType = CodeType();
  left->ForgetConditionState();
  switch (resultType) {
    case kTypeInt:
    case kTypeUnsigned:
      if (IsQuendle()) {
        PlaceOperands(kPlaceDE, kPlacePrimary, kSwapNone);
        // A nonzero difference becomes 1 directly, so the inversion that Equal needs is left out.
        EmitConstantLines({"or a", "sbc hl, de", "bool hl"});
        left->zSense = 0;
        left->carrySense = 0;
        // Only "bool hl" can be dropped. The zero flag then means that the operands are equal and
        // the condition is false, so zSense is 0, the opposite of Equal.
        left->trailLength = -1;
      } else {
        PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
        CallRuntime("n_");
      }
      break;
    case kTypeLong:
    case kTypeUnsignedLong:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("neq_4");
      break;
    case kTypeFloat:
      PlaceOperands(kPlacePushed, kPlacePrimary, kSwapNone);
      CallRuntime("cf_ne");
      break;
    default: ReportInvalidOperatorType(); break;
  }
  gConditionDone = 1;
  gConditionInFlags = 1;
}

// The compile-time part of the binary operators: type checks, folding,
// identities and the scaling of pointer arithmetic.
#include "codegen/operators.h"

#include <cstdio>

#include "codegen/access_templates.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand_move.h"
#include "codegen/value_move.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"

namespace {

bool HasIndirection(const object* o) { return !IsDirect(o); }
bool IsFloatValue(const object* o) { return IsDirect(o) && o->type == kTypeFloat; }
bool IsMinusZero(const object* o) {
  return o->location == kLocConstant && o->type == kTypeFloat && static_cast<u32>(o->value) == 0x80000000u;
}

// x + 0 and x - 0 are x, except for a float x of -0.0: -0.0 + 0.0 is +0.0, as
// is -0.0 - -0.0. A float plus -0.0 or minus +0.0 is the float itself.
bool KeepsLeft(const object* left, const object* zero, bool subtract) {
  if (!IsConstantEqual(zero, 0)) return false;
  return !IsFloatValue(left) || IsMinusZero(zero) != subtract;
}

// A pushed value the result replaces by a constant leaves the stack.
void DropPushedValue(const object* o) {
  if (o->location == kLocPushed) AdjustStack(GetObjectSize(o, 0));
}

}  // namespace

bool IsPowerOfTwo(u32 v) { return v >= 2 && (v & (v - 1)) == 0; }

IMDExpressionHandling::IMDExpressionHandling(object* l, object* r) : ExpressionHandling(l, r) {}

void IMDExpressionHandling::ApplyOperator(const char* operatorText) {
  CheckNotVoid(right);
  CheckNotVoid(left);
  text = operatorText;
  const char first = operatorText[0];
  const char second = first != '\0' ? operatorText[1] : '\0';
  switch (first) {
    case '!':
      if (second == '=') NotEqual();
      return;
    case '%': Remainder(); return;
    case '&': And(); return;
    case '*': Multiply(); return;
    case '+': Add(); return;
    case '-':
      Subtract();
      if (pointerDifference != 0) DividePointerDifference();
      return;
    case '/': Divide(); return;
    case '<':
      if (second == '<') {
        ShiftLeft();
      } else if (second == '=') {
        LessEqual();
      } else {
        Less();
      }
      return;
    case '=':
      if (second == '=') Equal();
      return;
    case '>':
      if (second == '>') {
        ShiftRight();
      } else if (second == '=') {
        GreaterEqual();
      } else {
        Greater();
      }
      return;
    case '^': Xor(); return;
    case '|': Or(); return;
    default: {
      char shown[16];
      std::snprintf(shown, sizeof shown, "%s", operatorText);
      ReportErrorHere(kMsgUnknownOperator, shown);
      return;
    }
  }
}

bool IMDExpressionHandling::FoldSlot() { return FoldIfConstant(left, right, text); }

// A constant goes to the right; the caller's left gets the result back.
void IMDExpressionHandling::ExchangeConstantLeft() {
  if (left->location != kLocConstant) return;
  object* t = left;
  left = right;
  right = t;
  copyBack = 1;
}

void IMDExpressionHandling::Add() {
  if (!CheckAddOperands()) return;
  if (HasIndirection(right)) {
    object* t = left;
    left = right;
    right = t;
    copyBack = 1;
  }
  if (HasIndirection(left)) {
    ScalePointerOffset('+');
  } else {
    if (FoldSlot()) return;
    ExchangeConstantLeft();
  }
  if (state != kOpDone) return;
  state = KeepsLeft(left, right, false) ? kOpLeftConverted : kOpCodeNeeded;
}

void IMDExpressionHandling::Subtract() {
  if (!CheckSubtractOperands()) return;
  if (!HasIndirection(left)) {
    if (FoldSlot()) return;
  } else if (HasIndirection(right)) {
    // A call's result keeps the function's symbol: what counts is whether an
    // operand points to a function.
    if (IsFunctionPointer(left) || IsFunctionPointer(right) || left->type == kTypeVoid || right->type == kTypeVoid ||
        left->type != right->type) {
      state = kOpInvalidTypes;
    } else if (pointerDifference == 0) {
      pointerDifference = 1;
      resultType = kTypeVoid;
      savedOperand = *left;
    }
  } else if (right->type <= kTypeUnsignedLong) {
    ScalePointerOffset('-');
  } else {
    // A pointer minus a float or a structure has no meaning.
    state = kOpInvalidTypes;
  }
  if (state != kOpDone) return;
  state = KeepsLeft(left, right, true) ? kOpLeftConverted : kOpCodeNeeded;
}

void IMDExpressionHandling::Multiply() {
  if (!CheckMultiplyOperands()) return;
  if (FoldSlot()) return;
  ExchangeConstantLeft();
  // A float times 0 is no 0 when the float is infinite or not a number.
  if (IsConstantEqual(right, 0) && !IsFloatValue(left) && !IsFloatValue(right)) {
    DropPushedValue(left);
    *left = *right;
    state = kOpLeftConverted;
  } else if (IsConstantEqual(right, 1)) {
    state = kOpLeftConverted;
  } else {
    state = kOpCodeNeeded;
  }
}

void IMDExpressionHandling::Divide() {
  if (!CheckMultiplyOperands()) return;
  if (IsDivisorZero(right)) return;
  if (FoldSlot()) return;
  // 0 divided by a float is not 0 when the float is 0 or not a number.
  const bool zeroLeft = IsConstantEqual(left, 0) && !IsFloatValue(left) && !IsFloatValue(right);
  state = zeroLeft || IsConstantEqual(right, 1) ? kOpLeftConverted : kOpCodeNeeded;
}

void IMDExpressionHandling::Remainder() {
  if (!CheckMultiplyOperands()) return;
  if (IsFloatValue(left) && IsFloatValue(right)) {
    state = kOpInvalidTypes;
    return;
  }
  if (IsDivisorZero(right)) return;
  if (FoldSlot()) return;
  if (IsConstantEqual(left, 0)) {
    state = kOpLeftConverted;
  } else if (IsConstantEqual(right, 1)) {
    // The left's value goes, with all it said of its registers.
    DropPushedValue(left);
    *left = MakeObject::InitConstant(left->type, 0);
    state = kOpLeftConverted;
  } else {
    state = kOpCodeNeeded;
  }
}

#define VEK_BITWISE_SLOT(Name)                      \
  void IMDExpressionHandling::Name() {              \
    if (!CheckBitwiseOperands() || FoldSlot()) return; \
    state = kOpCodeNeeded;                          \
  }
VEK_BITWISE_SLOT(ShiftLeft)
VEK_BITWISE_SLOT(ShiftRight)
VEK_BITWISE_SLOT(Or)
VEK_BITWISE_SLOT(Xor)
VEK_BITWISE_SLOT(And)
#undef VEK_BITWISE_SLOT

#define VEK_COMPARISON_SLOT(Name)                  \
  void IMDExpressionHandling::Name() {             \
    if (!PrepareComparison() || FoldSlot()) return; \
    state = kOpCodeNeeded;                         \
  }
VEK_COMPARISON_SLOT(Equal)
VEK_COMPARISON_SLOT(NotEqual)
VEK_COMPARISON_SLOT(Less)
VEK_COMPARISON_SLOT(LessEqual)
VEK_COMPARISON_SLOT(Greater)
VEK_COMPARISON_SLOT(GreaterEqual)
#undef VEK_COMPARISON_SLOT

bool IMDExpressionHandling::IsDivisorZero(const object* o) {
  if (!IsConstantEqual(o, 0)) return false;
  state = kOpDivideByZero;
  return true;
}

void IMDExpressionHandling::ScalePointerOffset(char sign) {
  if (left->location == kLocPrimary && right->location == kLocPushed) {
    // The index lies on the stack under the pointer in HL (an index pushed
    // for a call that made the pointer): the two change places, so that the
    // index is scaled in the primary register and the pointer waits on the
    // stack.
    if (right->lvalue || GetObjectSize(right, 0) == 2) {
      EmitSwapTop(kTypeInt);
      left->location = kLocPushed;
      right->location = kLocPrimary;
    } else {
      MoveObject(right).PopObject(kRPrimary);  // a long comes to BC and DE, HL kept
      PushObjectValue(left);
    }
  }
  if (left->location == kLocPrimary) SetPendingPrimary(left, false);
  i16 size = GetPointedSize(left);
  if (size == 0) {
    ReportErrorHere(kMsgElementSizeZero);
    TakePendingPrimary(left);
    state = kOpElementSizeZero;
    return;
  }
  object scale = MakeObject::FromInt(size);
  {
    TargetExpressionHandling multiply(right, &scale);
    multiply.text = "*";
    multiply.Multiply();
  }
  // The left stays where it is; a value flushed meanwhile is on the stack.
  TakePendingPrimary(left);
  bool fixedLeft = OutermostKind(left) == kDeriveArray || left->location == kLocConstant;
  if (fixedLeft && left->location != kLocPrimary && right->location == kLocConstant) {
    i16 offset = static_cast<i16>(right->value);
    left->value += sign == '+' ? offset : -offset;
    state = kOpAddressFolded;
  }
  resultType = kTypeVoid;
}

void IMDExpressionHandling::DividePointerDifference() {
  ConvertObject(left, kTypeInt, false, kConvReportNarrowing | kConvClearHighByte);
  SetPendingPrimary(left, false);
  object size = MakeObject::FromInt(GetPointedSize(&savedOperand));
  {
    TargetExpressionHandling divide(left, &size);
    divide.text = "/";
    divide.Divide();
  }
  TakePendingPrimary(left);
  pointerDifference = 0;
}

void IMDExpressionHandling::ReportInvalidOperatorType() {
  char shown[64];
  std::snprintf(shown, sizeof shown, "%s", text);
  ReportErrorHere(kMsgInvalidOperatorType, shown);
}

void ApplyTargetOperator(const char* operatorText, object* left, object* right) {
  TargetExpressionHandling handling(left, right);
  handling.ApplyOperator(operatorText);
}

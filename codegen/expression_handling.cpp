// The common base of the binary operators: operand checks, the placing of
// both operands before target code, and the completion of an operator.
#include <exception>

#include "codegen/access_templates.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand_move.h"
#include "codegen/operators.h"
#include "codegen/value_move.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"

namespace {

bool HasIndirection(const object* o) { return !IsDirect(o); }
bool IsFloatValue(const object* o) { return IsDirect(o) && o->type == kTypeFloat; }
bool InPrimary(const object* o) { return o->location == kLocPrimary; }
bool IsPushed(const object* o) { return o->location == kLocPushed; }
// The primary register holds an address to read through.
bool IndirectInRegister(const object* o) {
  return InPrimary(o) && (o->lvalue || OutermostKind(o) == kDerivePointer);
}
bool HeldValue(const object* o) { return (InPrimary(o) || IsPushed(o)) && !o->lvalue; }

void Convert(object* o, i32 type) { ConvertObject(o, type, false, kConvReportNarrowing | kConvClearHighByte); }

}  // namespace

ExpressionHandling::ExpressionHandling(object* l, object* r)
    : left(l), right(r), pendingAtStart_(std::uncaught_exceptions()) {}

ExpressionHandling::~ExpressionHandling() noexcept(false) {
  // Unwinding from an earlier diagnostic: nothing more is reported.
  if (std::uncaught_exceptions() > pendingAtStart_) return;
  if (state == kOpInvalidTypes) {
    ReportErrorHere(kMsgInvalidOperandTypes);
    return;
  }
  if (state == kOpDivideByZero) {
    ReportErrorHere(kMsgDivideByConstantZero);
    return;
  }
  if (state == kOpLeftConverted && left->type != resultType) {
    ConvertObject(left, resultType, HasIndirection(left), kConvReportNarrowing | kConvClearHighByte);
  }
  if (state == kOpLeftConverted) {
    // No code ran: a pushed left is the result and stays; a pushed right is
    // not needed any more.
    if (IsPushed(right)) AdjustStack(GetObjectSize(right, 0));
  } else {
    // A pushed operand was consumed by the operator's routine.
    for (object* o : {left, right}) {
      if (IsPushed(o)) gStackDepth = static_cast<i16>(gStackDepth + GetObjectSize(o, 0));
    }
    // The code left the result in the primary register.
    if (InPrimary(right) && !InPrimary(left)) {
      left->location = kLocPrimary;
      left->valueLoaded = right->valueLoaded;
      left->storeDone = right->storeDone;
      left->charInA = right->charInA;
    }
  }
  if (comparison == 0) left->ForgetConditionState();
  if (comparison != 0) {
    left->type = kTypeInt;
    left->indirection = 0;
    left->charInA = false;
  }
  if (copyBack != 0) *right = *left;
}

// --- Operand checks -----------------------------------------------------------

bool ExpressionHandling::ResolveResultType() {
  resultType = left->type > right->type ? left->type : right->type;
  return state == kOpDone;
}

void ExpressionHandling::WarnFunctionPointerOperand() {
  if (IsFunctionPointer(left) || IsFunctionPointer(right)) ReportSeriousWarningHere(kMsgFunctionPointerOperand);
}

void ExpressionHandling::WarnPointerOperand() {
  if (HasIndirection(left) || HasIndirection(right)) ReportSeriousWarningHere(kMsgPointerOperand);
}

bool ExpressionHandling::CheckAddOperands() {
  ResolveResultType();
  WarnFunctionPointerOperand();
  bool l = HasIndirection(left);
  bool r = HasIndirection(right);
  if ((l && r) || (l && IsFloatValue(right)) || (IsFloatValue(left) && r)) state = kOpInvalidTypes;
  return state == kOpDone;
}

bool ExpressionHandling::CheckSubtractOperands() {
  ResolveResultType();
  WarnFunctionPointerOperand();
  if (!HasIndirection(left) && HasIndirection(right)) state = kOpInvalidTypes;
  return state == kOpDone;
}

bool ExpressionHandling::CheckMultiplyOperands() {
  ResolveResultType();
  WarnFunctionPointerOperand();
  WarnPointerOperand();
  if (HasIndirection(left) && HasIndirection(right)) state = kOpInvalidTypes;
  return state == kOpDone;
}

bool ExpressionHandling::CheckBitwiseOperands() {
  ResolveResultType();
  auto floatOrPointer = [](const object* o) { return IsFloatValue(o) || HasIndirection(o); };
  if (floatOrPointer(left) && floatOrPointer(right)) state = kOpInvalidTypes;
  WarnFunctionPointerOperand();
  WarnPointerOperand();
  return state == kOpDone;
}

bool ExpressionHandling::PrepareComparison() {
  ResolveResultType();
  comparison = 1;
  // Pointers compare unsigned.
  if (HasIndirection(left) || HasIndirection(right)) resultType = kTypeUnsigned;
  return state == kOpDone;
}

// --- Placing ------------------------------------------------------------------------

void ExpressionHandling::PlaceOperand(object* o, int mode, i32 type) {
  switch (mode) {
    case kPlacePrimary:
    case kPlaceCharInA:
      if (!InPrimary(o)) MoveObject(o).LoadObject(kRPrimary, false, mode == kPlaceCharInA);
      Convert(o, type);
      return;
    case kPlaceDE:
      if (!InPrimary(o)) {
        if (!ConvertCheck(o, type, HasIndirection(o), kConvReportNarrowing | kConvClearHighByte).NeedsCode()) {
          MoveObject(o).LoadObject(kRDE, false, false);
          // int and unsigned (long and unsigned long) differ in type only.
          if (IsDirect(o) && o->type != type && o->type <= kTypeUnsignedLong && type <= kTypeUnsignedLong) o->type = type;
          return;
        }
        MoveObject(o).LoadObject(kRPrimary, false, false);
      }
      Convert(o, type);
      FlushPendingValue();
      EmitExDeHl();
      return;
    case kPlacePushed:
      if (IsPushed(o)) return;
      FlushPendingValue();
      PlaceOperand(o, kPlacePrimary, resultType);
      MoveObject(o).PushObject(kRPrimary);
      return;
    case kPlaceAddress:
      if (!InPrimary(o) && (AddressingClassOf(o) == kClassAbsolute || GetIxDisplacement(o) == 0)) LoadAddressHL(o);
      return;
    default:
      if (IsPushed(o)) {
        MoveObject(o).LoadObject(kRPrimary, o->lvalue, false);
      } else if (o->location == kLocConstant) {
        Convert(o, type);
      }
      return;
  }
}

void ExpressionHandling::PlaceOperands(int leftMode, int rightMode, int swapMode) {
  if (IndirectInRegister(left)) {
    if (leftMode == kPlaceCharInA) {
      LoadPrimaryCharInA(left);
    } else {
      LoadPrimary(left);
    }
  }
  if (InPrimary(left) && InPrimary(right) && !left->lvalue) {
    // Both are held in registers (a long in BCDE beside an int or an address
    // in HL): the left goes to the stack before either's code takes the
    // other's registers.
    PushObjectValue(left);
  }
  if (rightMode == kPlaceAsIs || rightMode == kPlaceAddress) {
    if (right->location == kLocConstant) Convert(right, resultType);
  } else if (IndirectInRegister(right)) {
    LoadPrimary(right);
  }
  bool rightDone = false;
  if (IsPushed(left) && HeldValue(right) && IsPushed(right)) {
    // A pushed right lies on top of the left: it comes off first, and only
    // then may the left's conversion take the left off the stack and put it
    // back (the conversion keeps BC, DE and HL).
    Convert(right, resultType);
    PlaceOperand(right, rightMode, resultType);
    Convert(left, resultType);
    PlaceOperand(left, leftMode, resultType);
    return;
  }
  if (InPrimary(left)) {
    Convert(left, resultType);
  } else {
    if (IsPushed(left)) {
      Convert(right, resultType);
      Convert(left, resultType);
    }
    if (rightMode == kPlaceDE) {
      PlaceOperand(right, kPlaceDE, resultType);
      rightDone = true;
    }
  }
  if (HeldValue(right)) {
    if (rightDone) {
      PlaceOperand(left, leftMode, resultType);
      return;
    }
    Convert(right, resultType);
    if (IsPushed(left)) {
      PlaceOperand(left, leftMode, resultType);
      PlaceOperand(right, rightMode, resultType);
      return;
    }
    SetPendingPrimary(right, false);
    PlaceOperand(left, leftMode == kPlacePushed ? kPlacePrimary : leftMode, resultType);
    TakePendingPrimary(right);
    if (leftMode == kPlacePushed) {
      // The right went to the stack to make room: the two are reversed.
      if (swapMode == kSwapNote) reversed = 1;
      if (swapMode == kSwapRestore) SwapOperands();
      return;
    }
    PlaceOperand(left, kPlaceAsIs, resultType);
    PlaceOperand(right, rightMode, resultType);
    return;
  }
  PlaceOperand(left, leftMode, resultType);
  TakePendingPrimary(left);
  if (leftMode != kPlaceDE) SetPendingPrimary(left, false);
  PlaceOperand(right, rightMode, resultType);
  TakePendingPrimary(left);
  bool wantsRegister = leftMode == kPlacePrimary || leftMode == kPlaceDE || leftMode == kPlaceCharInA;
  if (wantsRegister && !InPrimary(left)) PlaceOperand(left, leftMode, resultType);
}

void ExpressionHandling::SwapOperands() {
  EmitSwapTop(resultType);
  object* t = left;
  left = right;
  right = t;
  copyBack = 0;
  swapped = 1;
}

object* CheckNotVoid(object* operand) {
  if (operand->type == kTypeVoid && IsDirect(operand)) ReportErrorHere(kMsgVoidOperand);
  return operand;
}

bool CanFoldOperator(const char*, const object*, const object*) { return false; }

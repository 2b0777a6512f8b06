// Assignment: the right side compiled after the left, the two types checked
// for compatibility, the value converted to the destination's type and
// stored. The compatibility check and the type text serve the initialisers,
// returns and call arguments too.
#include <string>

#include "codegen/control_emit.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operators.h"
#include "codegen/runtime_checks.h"
#include "codegen/value_move.h"
#include "frontend/expression_compiler.h"
#include "frontend/expression_levels.h"
#include "frontend/front_end_state.h"
#include "compcore/input/function_flags.h"
#include "image/download_listing.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "image/memory_map.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

i16 gWantValue = 1;

namespace {

const char* const kTypeNames[] = {"null",   "char",   "int",    "unsigned int", "long",  "unsigned long",
                                  "type 6", "float",  "type 8", "type 9",       "type 10", "label",
                                  "void",   "type 13", "type 14", "type 15"};

void ResetState() { gWantValue = 1; }
VEK_SESSION_RESET const SessionReset kResetState(ResetRank::kFrontend, StateLife::kCompile,
                                                 "frontend/expression-assign", ResetState);

}  // namespace

std::string DescribeType(const object* o) {
  std::string base = o->type >= kTypeFirstStruct ? "struct" : o->type >= 0 ? kTypeNames[o->type] : "null";
  if (o->type >= kTypeFirstStruct && o->symbol != nullptr && o->symbol->name != nullptr) {
    base += " ";
    base += o->symbol->name;
  }
  // Levels from the outermost: each wraps the text of the levels inside it,
  // so that the declarator reads as in C ("int(*)()", "char*[]").
  std::string s;
  u32 levels = o->indirection;
  bool underPointer = false;
  for (int i = 0; i < 8 && (levels & 3) != 0; ++i, levels >>= 4) {
    switch (levels & 3) {
      case kDeriveArray:
        s = s + "[]";
        underPointer = false;
        break;
      case kDerivePointer:
        s = "*" + s;
        underPointer = true;
        break;
      default:
        s = underPointer ? "(" + s + ")()" : s + "()";
        underPointer = false;
        break;
    }
  }
  return base + s;
}

void ReportTypeMismatch(i16 code, const object* destination, const object* source) {
  switch (code) {
    case 1: ReportTrivialWarningHere(kMsgStructKindsDiffer); break;
    case 2:
      ReportTrivialWarningHere(kMsgIndirectionDiffers, DescribeType(destination).c_str(), DescribeType(source).c_str());
      break;
    case 3: ReportErrorHere(kMsgVoidAssignment); break;
    case 4:
      ReportTrivialWarningHere(kMsgInvalidPointerMix, DescribeType(destination).c_str(), DescribeType(source).c_str());
      break;
    default: break;
  }
}

namespace {

// A store through an address held in the register is checked against the
// write-permission table when the function asks for pointer checks, unless
// the address is known to be good (an element of an array checked or known
// in bounds). The table exists only in a compile with the BIOS.
void CheckPointerStore(const object* lhs) {
  if (lhs->location != kLocPrimary || lhs->checkDone != 0 || !RunTimeCheckOn(kFlag0PointerCheck)) return;
  if (!gIncludeBiosFlag || gMemoryMap.pointerCheckTable == 0) return;
  EmitWriteCheck(gMemoryMap.pointerCheckTable);
}

// A structure itself (a const one too), not an address of one.
bool IsStructValue(const object* o) { return IsDirect(o) && IsStructType(o->type); }

// A structure assigned whole: the destination's address is pushed, the right
// side compiled, and the block copied from the right side's place (a
// function's result on the stack included). The result is the destination,
// its address in the register.
void CompileStructAssignment(object* lhs, bool addressable) {
  if (lhs->location == kLocPrimary) {
    TakePendingPrimary(lhs);
    CheckPointerStore(lhs);
  } else {
    LoadAddressHL(lhs);
  }
  PushObjectValue(lhs);
  object rhs;
  {
    i16 savedWant = gWantValue;
    gWantValue = 1;
    CompileAssignmentExpr(&rhs);
    gWantValue = savedWant;
  }
  NoteOtherOperation();
  if (addressable) ReportTypeMismatch(CompareTypes(lhs->type, rhs.type, lhs->indirection, rhs.indirection), lhs, &rhs);
  i16 size = GetTagSize(lhs->type);
  bool fits = IsStructValue(&rhs) && GetTagSize(rhs.type) == size;
  if (IsStructValue(&rhs) && !fits) ReportErrorHere(kMsgStructSizesDiffer);
  if (!IsStructValue(&rhs)) ReportErrorHere(kMsgInvalidOperandTypes);
  if (!lhs->frontEndMark && !lhs->ioi && !lhs->ioe) ReportErrorHere(kMsgNotAssignable);
  if (fits && rhs.location == kLocPushed) {
    EmitStructCopyFromStack(lhs, static_cast<u16>(size));
  } else if (fits) {
    EmitStructCopy(&rhs, lhs, static_cast<u16>(size));
  } else {
    // The mismatch is reported; the destination's address is dropped.
    if (rhs.location == kLocPushed) {
      i16 rhsSize = GetObjectSize(&rhs, 0);
      EmitStackAdjust(rhsSize, false);
      gStackDepth = static_cast<i16>(gStackDepth + rhsSize);
    }
    PopHL();
    lhs->location = kLocPrimary;
    lhs->lvalue = true;
  }
  lhs->symbol = nullptr;
  lhs->frontEndMark = false;
  lhs->sideEffect = 1;
}

}  // namespace

void CompileAssignment(object* lhs, const char* op) {
  bool wantValue = gWantValue != 0;
  object rhs;
  bool addressable = CheckAddressable(lhs);
  if (*op == 0 && IsStructValue(lhs)) {
    CompileStructAssignment(lhs, addressable);
    return;
  }
  if (lhs->location == kLocPrimary) {
    CheckPointerStore(lhs);
    SetPendingPrimary(lhs, true);
  }
  {
    i16 savedWant = gWantValue;
    gWantValue = 1;
    if (*op != 0) {
      rhs = *lhs;
      if (rhs.location == kLocPrimary || rhs.lvalue) LoadPrimary(&rhs);
      SetPendingPrimary(&rhs, false);
      object right;
      CompileAssignmentExpr(&right);
      TakePendingPrimary(&rhs);
      ApplyOperator(op, &rhs, &right);
    } else {
      CompileAssignmentExpr(&rhs);
    }
    gWantValue = savedWant;
  }
  NoteOtherOperation();
  // 0 is the null pointer constant: it fits every pointer.
  bool nullPointer = lhs->indirection != 0 && rhs.location == kLocConstant && rhs.indirection == 0 &&
                     rhs.type >= kTypeChar && rhs.type <= kTypeUnsignedLong && rhs.value == 0;
  if (addressable && !nullPointer) {
    ReportTypeMismatch(CompareTypes(lhs->type, rhs.type, lhs->indirection, rhs.indirection), lhs, &rhs);
  }
  if (IsStructValue(lhs) || IsStructValue(&rhs)) {
    // A compound assignment of structures, or a structure stored into a
    // scalar.
    if (!IsStructValue(lhs) || !IsStructValue(&rhs) || *op == 0) ReportErrorHere(kMsgInvalidOperandTypes);
    TakePendingPrimary(lhs);
    return;
  }
  if (!lhs->frontEndMark && !lhs->ioi && !lhs->ioe) ReportErrorHere(kMsgNotAssignable);
  bool hasLevels = lhs->indirection != 0;
  u8 loc = lhs->location;
  if (!wantValue && rhs.location == kLocConstant &&
      (loc == kLocGlobal || loc == kLocFrame || loc == kLocStatic || loc == kLocExtern || loc == kLocPrimary)) {
    TakePendingPrimary(lhs);
    ConvertObject(&rhs, lhs->type, hasLevels, kConvReportNarrowing | kConvClearHighByte);
    StoreConstantInto(lhs, &rhs);
    *lhs = rhs;
    return;
  }
  if (!(rhs.location == kLocPrimary && !rhs.lvalue)) {
    if (lhs->type == kTypeChar && !hasLevels) {
      LoadPrimaryCharInA(&rhs);
    } else {
      LoadPrimary(&rhs);
    }
  }
  TakePendingPrimary(lhs);
  ConvertObject(&rhs, lhs->type, hasLevels, kConvReportNarrowing);
  lhs->charInA = rhs.charInA;
  lhs->valueLoaded = rhs.valueLoaded;
  lhs->storeDone = rhs.storeDone;
  object stored = *lhs;
  StoreValueInto(lhs);
  lhs->storeDone = false;
  if (wantValue && (loc == kLocGlobal || loc == kLocFrame || loc == kLocStatic || loc == kLocExtern)) {
    // A store may pass the value through other registers: the value is
    // read again from its place.
    *lhs = stored;
    lhs->storeDone = false;
    lhs->valueLoaded = false;
    lhs->charInA = false;
    lhs->sideEffect = 1;
    return;
  }
  lhs->location = kLocPrimary;
  lhs->lvalue = false;
  lhs->valueLoaded = true;
  if (wantValue && lhs->charInA) {
    // A char stored from A goes on in HL, where the operator code and the
    // pending-value checks expect a value.
    lhs->valueLoaded = false;
    LoadPrimary(lhs);
    lhs->valueLoaded = true;
  }
  lhs->symbol = nullptr;
  lhs->frontEndMark = false;
  lhs->sideEffect = 1;
}

void CopyStructureResult(object* value, i32 returnType, i16 slotOffset) {
  i16 size = GetTagSize(static_cast<i16>(returnType));
  if (GetTagSize(static_cast<i16>(value->type)) != size) {
    ReportErrorHere(kMsgStructSizesDiffer);
    return;
  }
  object slot = MakeObject::FromParts(returnType, 0, kLocFrame, true);
  slot.value = slotOffset;
  if (value->location == kLocPushed) {
    EmitStructCopyFromStack(&slot, static_cast<u16>(size));
  } else {
    EmitStructCopy(value, &slot, static_cast<u16>(size));
  }
}

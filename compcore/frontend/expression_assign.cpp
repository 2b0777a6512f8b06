// Assignment: the right side compiled after the left, the two types checked
// for compatibility, the value converted to the destination's type and
// stored. The compatibility check and the type text serve the initialisers,
// returns and call arguments too.
#include <string>

#include "codegen/conversion.h"
#include "codegen/operators.h"
#include "codegen/value_move.h"
#include "compcore/frontend/expression_compiler.h"
#include "compcore/frontend/expression_levels.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

// Zero while the value of an assignment is not used, which lets CompileAssignment store a constant
// directly and leave nothing loaded.
i16 gWantValue = 1;

namespace {

// Indexed by the type code, so the order is fixed and there must be a name for every code below
// kTypeFirstStruct.
const char* const kTypeNames[] = {"null",   "char",   "int",    "unsigned int", "long",  "unsigned long",
                                  "type 6", "float",  "type 8", "type 9",       "type 10", "label",
                                  "void",   "type 13", "type 14", "type 15"};

void ResetState() { gWantValue = 1; }
const SessionReset kResetState(ResetRank::kFrontend, StateLife::kCompile, "frontend/expression-assign", ResetState);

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
  // Four bits per level, the outermost in the lowest ones; the loop ends at the first level
  // without a derivation. A pointer to a function goes from "*" to "(*)()", and an array of
  // pointers from "[]" to "*[]".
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
        // Without the brackets a pointer to a function would read as a function that returns a
        // pointer.
        s = underPointer ? "(" + s + ")()" : s + "()";
        underPointer = false;
        break;
    }
  }
  return base + s;
}

// Takes the result of CompareTypes. Only the use of void is an error; the other known codes give
// trivial warnings, and the rest, such as a match, give nothing.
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

void CompileAssignment(object* lhs, const char* op) {
  // Read before the right side is compiled, because the flag is changed for that time.
  bool wantValue = gWantValue != 0;
  object rhs;
  bool addressable = CheckAddressable(lhs);
  // The right side needs the primary register too. A left side held there is set pending, and each
  // path below takes it back before it stores or returns.
  if (lhs->location == kLocPrimary) SetPendingPrimary(lhs, true);
  {
    i16 savedWant = gWantValue;
    // An assignment nested in the right side must deliver its value: in "a = b = 5;" the inner one
    // is wanted even though the outer one is not.
    gWantValue = 1;
    if (*op != 0) {
      // A compound assignment works on a copy of the left side, since lhs must go on naming the
      // destination. The copy is loaded and set pending before the right operand is compiled, and
      // taken back before lhs, in reverse order.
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
  // A left side that failed the addressable check gets no type message on top.
  if (addressable) ReportTypeMismatch(CompareTypes(lhs->type, rhs.type, lhs->indirection, rhs.indirection), lhs, &rhs);
  if (lhs->indirection == 0 && rhs.indirection == 0 && IsStructType(lhs->type) && IsStructType(rhs.type)) {
    // Structure values are not copied by this compiler yet.
    if (GetTagSize(lhs->type) != GetTagSize(rhs.type)) ReportErrorHere(kMsgStructSizesDiffer);
    else ReportErrorHere(kMsgInvalidOperandTypes);
    TakePendingPrimary(lhs);
    return;
  }
  if (!lhs->frontEndMark && !lhs->ioi && !lhs->ioe) ReportErrorHere(kMsgNotAssignable);
  bool hasLevels = lhs->indirection != 0;
  u8 loc = lhs->location;
  // Nobody needs the value, so the constant goes to its place without being loaded first, and lhs
  // becomes that constant.
  if (!wantValue && rhs.location == kLocConstant &&
      (loc == kLocGlobal || loc == kLocFrame || loc == kLocStatic || loc == kLocExtern || loc == kLocPrimary)) {
    TakePendingPrimary(lhs);
    ConvertObject(&rhs, lhs->type, hasLevels, kConvReportNarrowing | kConvClearHighByte);
    StoreConstantInto(lhs, &rhs);
    *lhs = rhs;
    return;
  }
  // Skipped when the value is in the primary register already. A plain char destination takes it
  // in A, other destinations in the full register.
  if (!(rhs.location == kLocPrimary && !rhs.lvalue)) {
    if (lhs->type == kTypeChar && !hasLevels) {
      LoadPrimaryCharInA(&rhs);
    } else {
      LoadPrimary(&rhs);
    }
  }
  TakePendingPrimary(lhs);
  ConvertObject(&rhs, lhs->type, hasLevels, kConvReportNarrowing);
  // Tells the store where the converted value is now.
  lhs->charInA = rhs.charInA;
  lhs->valueLoaded = rhs.valueLoaded;
  lhs->storeDone = rhs.storeDone;
  // StoreValueInto works on lhs itself, so the description of the place is kept for the case
  // below.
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
  // No named place to read again, or no use for the value: the result is what the primary register
  // holds, and it can no longer be assigned to.
  lhs->location = kLocPrimary;
  lhs->lvalue = false;
  lhs->valueLoaded = true;
  lhs->symbol = nullptr;
  lhs->frontEndMark = false;
  lhs->sideEffect = 1;
}

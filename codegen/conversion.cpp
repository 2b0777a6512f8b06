/*
 * Converts an operand to another type in two steps. A constructor works out the classes of both
 * types, checks the pair and runs the code for it; ConvertValue's destructor then writes the new
 * type into the operand or reports the failure. The members apply, status and narrowed carry the
 * verdict from one step to the other. ConvertObject chooses the conversion by where the operand
 * lies, and forgets the known flags if code was emitted.
 */
#include "codegen/conversion.h"

#include "codegen/emit_helpers.h"
#include "codegen/value_move.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

// Nonzero lets narrowing conversions be reported; a new run starts with 1 again.
i16 gCfgTcdmtn = 1;

namespace {

// Same leaves the operand alone, None converts silently, Narrow converts and marks a loss to be
// warned of, Impossible ends in an error.
enum class CheckCell : u8 { Same, None, Narrow, Impossible };

constexpr CheckCell S = CheckCell::Same;
constexpr CheckCell N = CheckCell::None;
constexpr CheckCell W = CheckCell::Narrow;
constexpr CheckCell X = CheckCell::Impossible;

// Rows: from class; columns: to class.
constexpr CheckCell kCheckMatrix[kConversionClasses][kConversionClasses] = {
    {S, N, N, N, N, N, N, X},  // char
    {N, S, N, N, N, N, N, X},  // int
    {N, N, S, N, N, N, N, X},  // unsigned
    {W, W, W, S, N, N, N, X},  // long
    {W, W, W, N, S, N, N, X},  // unsigned long
    {W, W, W, W, W, S, X, X},  // float
    {N, N, N, N, N, X, N, X},  // pointer
    {X, X, X, X, X, X, X, X},  // other
};

bool BothIn(i32 a, i32 b, i32 first, i32 second) {
  return (a == first || a == second) && (b == first || b == second);
}

}  // namespace

// The type number indexes the table; a number outside 0 to 12 counts as other, which the matrix
// converts to nothing.
i32 ConversionClassOf(i32 type) {
  static constexpr i32 kClasses[13] = {kConvChar,  kConvChar,  kConvInt,   kConvUnsigned, kConvLong,
                                       kConvUnsignedLong, kConvOther, kConvFloat, kConvOther, kConvOther,
                                       kConvOther, kConvOther, kConvPointer};
  if (type < 0 || type > 12) return kConvOther;
  return kClasses[type];
}

// Picks the two classes that index the matrix, with kTypeVoid standing for a pointer. An operand
// counts as a pointer if it has indirection or if its address is held in the primary register. A
// direct value wanted as a pointer gets kDerivePointer as its new indirection; one wanted as void
// becomes an int.
ConvertAValue::ConvertAValue(object* o, i32 t, bool p, u8 opts)
    : toPointer(p ? 1 : 0), operand(o), fromType(o->type), toType(t), options(opts), savedIndirection(o->indirection) {
  i32 from = o->type;
  i32 to = t;
  bool pointerLike = !IsDirect(o) || (o->location == kLocPrimary && o->lvalue);
  if (pointerLike) {
    if (!IsDirect(o)) from = kTypeVoid;
    bool heldValue = (o->location == kLocPrimary || o->location == kLocPushed) && !o->lvalue;
    if (t == kTypeVoid) {
      // A pointer keeps its base type.
      from = kTypeVoid;
      toType = o->type;
    } else if (p) {
      from = kTypeVoid;
      to = kTypeVoid;
    } else if (heldValue || (o->location != kLocPrimary && o->lvalue)) {
      from = kTypeVoid;
      savedIndirection = 0;
    }
  } else if (p) {
    savedIndirection = kDerivePointer;
    to = kTypeVoid;
  } else if (t == kTypeVoid) {
    to = kTypeInt;
    toType = kTypeInt;
  }
  fromClass = ConversionClassOf(from);
  toClass = ConversionClassOf(to);
}

void ConvertAValue::RunCheckMatrix() {
  // Long to char is Narrow and still converts, char to long passes silently, and float to pointer
  // clears both apply and status.
  switch (kCheckMatrix[fromClass][toClass]) {
    case CheckCell::Same: apply = 0; break;
    case CheckCell::None: break;
    case CheckCell::Narrow: narrowed = 1; break;
    case CheckCell::Impossible:
      apply = 0;
      status = 0;
      break;
  }
}

ConvertValue::~ConvertValue() noexcept(false) {
  // When an exception is unwinding through the conversion, the operand is left as it is; a report
  // that threw here as well would end the program.
  if (std::uncaught_exceptions() > pendingAtStart_) return;
  object* o = operand;
  if (apply != 0) {
    o->type = toType;
    // A saved 0 clears the indirection. Otherwise the operand's bits above the lowest two are
    // kept: saved 1 with an old value of 6 gives 1 | 4 = 5.
    o->indirection = savedIndirection == 0 ? 0 : savedIndirection | (o->indirection & ~3u);
  } else if (status == 0) {
    ReportNoConversion();
    status = 2;
  }
  if (narrowed != 0 && gCfgTcdmtn != 0 && (options & kConvReportNarrowing) != 0) {
    ReportTrivialWarningHere(kMsgNarrowing);
  }
}

ConvertConstantValue::ConvertConstantValue(object* o, i32 t, bool p, u8 opts) : ConvertValue(o, t, p, opts) {
  RunConstantCell(*this);
}

ConvertValueOnStack::ConvertValueOnStack(object* o, i32 t, bool p, u8 opts) : ConvertValue(o, t, p, opts) {
  RunCheckMatrix();
  // An impossible pair has status 0 here, so no code is emitted for it and the destructor makes
  // the report.
  if (status == 2) RunStackCell(*this);
}

ConvertValueInRegisters::ConvertValueInRegisters(object* o, i32 t, bool p, u8 opts) : ConvertValue(o, t, p, opts) {
  RunCheckMatrix();
  if (status == 2) RunRegisterCell(*this);
}

// Builds on ConvertAValue directly, so ConvertValue's destructor does not run and this check
// neither retypes the operand nor reports.
ConvertCheck::ConvertCheck(object* o, i32 t, bool p, u8 opts) : ConvertAValue(o, t, p, opts) {
  RunCheckMatrix();
  // Codes of one width need no code between them.
  i32 from = fromClass;
  i32 to = toClass;
  if (from == to || BothIn(from, to, kConvInt, kConvUnsigned) || BothIn(from, to, kConvLong, kConvUnsignedLong)) {
    apply = 0;
  }
}

namespace {

// A value (not an address held in the primary register) wanted as its own
// arithmetic type: its class goes to itself, which changes, emits and
// reports nothing wherever the value is.
bool AlreadyOfType(const object* o, i32 toType, bool toPointer) {
  if (toPointer || toType != o->type || !IsDirect(o) || (o->location == kLocPrimary && o->lvalue)) return false;
  const i32 cls = ConversionClassOf(toType);
  // Pointer and other stay outside the range: other to itself is Impossible and must still reach
  // the report.
  return cls >= kConvChar && cls <= kConvFloat;
}

}  // namespace

void ConvertObject(object* operand, i32 toType, bool toPointer, u8 options) {
  if (AlreadyOfType(operand, toType, toPointer)) return;
  if (operand->location == kLocConstant) {
    ConvertConstantValue conversion(operand, toType, toPointer, options);
  } else if (operand->location == kLocPushed) {
    ConvertValueOnStack conversion(operand, toType, toPointer, options);
  } else {
    ADDR24 before = CurrentCodeAddress();
    { ConvertValueInRegisters conversion(operand, toType, toPointer, options); }
    // An unchanged address means that no code was emitted, so what is known of the flags still
    // holds. The inner block has already ended the conversion, so the operand has its new type.
    if (CurrentCodeAddress() != before) {
      // The converting code leaves other flags than the value's own code did.
      operand->ForgetConditionState();
      ClearConditionState();
    }
  }
}

// Cuts a char whose arithmetic ran over into H: 200 + 100 leaves 012Ch in HL, and the char is 2Ch,
// or 44. A pushed operand is brought to HL first.
void ClearCharCarry(object* operand) {
  if (!operand->charCarryInH || operand->type != kTypeChar || !IsDirect(operand) || operand->lvalue) return;
  if (operand->location != kLocPrimary && operand->location != kLocPushed) return;
  LoadPrimary(operand);
  // Taken as the int it is in HL, the value is cut to a char.
  operand->type = kTypeInt;
  // Were the type still char, AlreadyOfType would make this call return before anything is cut.
  ConvertObject(operand, kTypeChar, false, kConvClearHighByte);
}

void ReportNoConversion() { ReportErrorHere(kMsgInvalidOperandTypes); }

namespace {
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kCodegen, StateLife::kRun, "codegen/conversion",
                                               [] { gCfgTcdmtn = 1; });
}  // namespace

// The tightest levels of the expression compiler: prefix operators, casts,
// sizeof, the postfix chain (calls, subscripts, members, increments) and the
// primary expressions (names, literals, parenthesised lists).
#include <cstring>

#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operators.h"
#include "codegen/runtime_checks.h"
#include "codegen/unary_ops.h"
#include "codegen/value_move.h"
#include "frontend/address_constant.h"
#include "frontend/cofunctions.h"
#include "frontend/costatements.h"
#include "frontend/declarations.h"
#include "frontend/dropped_code.h"
#include "frontend/expression_compiler.h"
#include "frontend/expression_levels.h"
#include "frontend/front_end_entries.h"
#include "frontend/front_end_state.h"
#include "frontend/function_compiler.h"
#include "frontend/text_helpers.h"
#include "compcore/input/char_class.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

i16 gIncrementStatement = 0;

namespace {

u32 Kind(const object* d) { return OutermostKind(d); }

void ExpectClose(char c) {
  if (!TakeChar(c)) ReportErrorHere(kMsgCharExpected, c);
}

// "+" after "++", "-" after "--", else null.
const char* MatchIncrementOperator() {
  SkipBlanks();
  char c = *gSrcCursor;
  if ((c != '+' && c != '-') || gSrcCursor[1] != c) return nullptr;
  ConsumeChar();
  ConsumeChar();
  return c == '+' ? "+" : "-";
}

bool IsDirectlyAddressable(const object* d) {
  switch (d->location) {
    case kLocConstant:
    case kLocGlobal:
    case kLocStatic:
    case kLocMemory4:
    case kLocExtern: return true;
    case kLocFrame:
      return GetIxDisplacement(d) != 0 || (GetStoredSize(d) == 2 && GetStackOffset(d) + GetStoredSize(d) < 256);
    default: return false;
  }
}

// The operand designates the storage its address (in the register) points
// at: its value is still to be read.
void MarkStorage(object* d) {
  d->lvalue = true;
  d->lvalueMark = 1;
  d->valueLoaded = false;
}

void Dereference(object* d) {
  u32 k = Kind(d);
  d->addressConstant = 0;
  if (k != kDeriveArray && k != kDerivePointer) ReportErrorHere(kMsgNotAPointer);
  if (k != kDerivePointer) {
    if (d->dims == nullptr) {
      d->indirection >>= 4;
      MarkStorage(d);
      return;
    }
    ++d->dims;
  }
  if (d->location == kLocConstant) LoadPrimary(d);
  d->indirection >>= 4;
  if (Kind(d) != kDeriveArray) MarkStorage(d);
}

bool IsFixedStorage(u8 location) {
  return location == kLocGlobal || location == kLocFrame || location == kLocStatic || location == kLocMemory4 ||
         location == kLocExtern;
}

namespace {

// x++ or x-- on a float reached through an address (kept on the stack and in
// HL): the value before the step is read first and kept under the address
// while the sum is stored, then it is the result.
void FloatPostStepThroughAddress(object* d, const char* op) {
  object target = *d;
  object before = *d;
  before.location = kLocPrimary;
  LoadPrimary(&before);
  PopHL();
  PushObjectValue(&before);
  PushHL();
  object sum = before;
  sum.location = kLocPrimary;
  ApplyIntConstant(op, &sum, 1);
  if (sum.location != kLocPrimary) LoadPrimary(&sum);
  StoreValueInto(&target);
  PopObjectValue(&before);
  *d = before;
  d->sideEffect = 1;
  d->lvalue = false;
}

}  // namespace

// ++ or -- on the operand (prefix or postfix).
void IncrementStep(object* d, const char* op, bool prefix) {
  if (!d->frontEndMark && !d->lvalue) ReportErrorHere(kMsgNotAssignable);
  CheckAddressable(d);
  // A float's value before the step is not its value after it undone (x + 1 - 1
  // loses the low bits of a small x): one in a fixed place is read first and
  // kept on the stack.
  const bool floatValueBefore = !prefix && gIncrementStatement == 0 && d->type == kTypeFloat && IsDirect(d);
  const bool keepFloatBefore = floatValueBefore && IsFixedStorage(d->location);
  object before = *d;
  if (keepFloatBefore) {
    FlushPendingValue();
    LoadPrimary(&before);
    PushObjectValue(&before);
  }
  if (!IsDirectlyAddressable(d) && d->location != kLocPushed) {
    LoadAddressHL(d);
    SetPendingPrimary(d, true);
    FlushPendingValue();
  }
  if (floatValueBefore && !keepFloatBefore && d->location == kLocPushed) {
    FloatPostStepThroughAddress(d, op);
    gIncrementStatement = 0;
    return;
  }
  object target = *d;
  const object place = *d;  // the store may change target
  if (d->location == kLocPushed) d->location = kLocPrimary;
  ApplyIntConstant(op, d, 1);
  if (d->location != kLocPrimary && !d->storeDone) LoadPrimary(d);
  target.charInA = d->charInA;
  target.storeDone = d->storeDone;
  if (!d->storeDone) {
    StoreValueInto(&target);
    d->charInA = target.charInA;  // a store through HL leaves a char in A
  }
  d->storeDone = false;
  if (gIncrementStatement == 0 && keepFloatBefore) {
    *d = before;
    PopObjectValue(d);
    d->sideEffect = 1;
  } else if (gIncrementStatement == 0) {
    // A store may pass the value through other registers: storage in a
    // fixed place is read again.
    if (IsFixedStorage(place.location)) {
      *d = place;
      d->storeDone = false;
    }
    LoadPrimary(d);
    if (!prefix) {
      // The value before the step; a char's is the low byte of the sum
      // (the sum is made in HL and may carry into H).
      const bool charValue = place.type == kTypeChar && IsDirect(&place);
      ApplyIntConstant(op[0] == '+' ? "-" : "+", d, 1);
      if (charValue && d->location == kLocPrimary) {
        d->type = kTypeInt;
        ConvertObject(d, kTypeChar, false, kConvClearHighByte);
      }
    }
    d->sideEffect = 1;
  } else {
    d->valueLoaded = true;
  }
  gIncrementStatement = 0;
  d->lvalue = false;
}

// A type name inside an expression (a cast, sizeof) is parsed into the
// declarator records, which may still describe a declaration whose
// initialiser is being compiled: they come back afterwards, and the type
// name starts without that declaration's qualifier.
class TypeNameScope {
 public:
  TypeNameScope() : state_(gDeclState), qualifier_(gDecl.baseQualifier) { gDecl.baseQualifier = 0; }
  ~TypeNameScope() {
    gDeclState = state_;
    gDecl.baseQualifier = qualifier_;
  }
  TypeNameScope(const TypeNameScope&) = delete;
  TypeNameScope& operator=(const TypeNameScope&) = delete;

 private:
  DeclaratorState state_;
  u32 qualifier_;
};

// const and volatile at the cursor, passed: true when there was one.
bool SkipTypeQualifiers() {
  bool any = false;
  for (;;) {
    SkipBlanks();
    if (!MatchToken("const") && !MatchToken("volatile")) return any;
    any = true;
  }
}

// The type words or typedef name of a type name at the cursor; 0 when none.
i16 TypeSpecifierAt() {
  i16 t = ParseTypeSpecifier();
  if (t != 0) return t;
  char name[kMaxIdentifierBytes + 1];
  int n = 0;
  for (const char* p = gSrcCursor; IsIdentChar(*p) && n < kMaxIdentifierBytes; ++p) name[n++] = *p;
  name[n] = 0;
  if (IsIdentChar(gSrcCursor[n])) return 0;
  SymbolEntry* e = LookupLocalThenGlobal(name, 0);
  if (e == nullptr || (e->kind != kSymLocalTypedef && e->kind != kSymGlobalTypedef)) return 0;
  for (int i = 0; i < n; ++i) ConsumeChar();
  gDeclState.typedefSymbol = e;
  return static_cast<i16>(e->type);
}

// A type name after '(' (a type word or a typedef name, with const and
// volatile before or after it, which change neither a cast's value nor a
// size); 0 when none, the cursor then unchanged.
i16 TypeNameAt() {
  gDeclState.typedefSymbol = nullptr;
  SkipBlanks();
  if (!IsIdentStart(*gSrcCursor)) return 0;
  char* const cursor = gSrcCursor;
  const i16 column = gSrcColumn;
  const bool qualified = SkipTypeQualifiers();
  const i16 t = TypeSpecifierAt();
  if (t == 0) {
    if (qualified) {
      gSrcCursor = cursor;
      gSrcColumn = column;
    }
    return 0;
  }
  SkipTypeQualifiers();
  return t;
}

// The abstract declarator of a type name and the closing ')'.
u32 TypeNameLevels(i16 type) {
  ParseAbstractDeclarator(type);
  ExpectClose(')');
  return gDeclState.modifiers;
}

void Postfix(object* d, bool afterParen);

// A parenthesised list after its '(' with the postfix operators that follow.
void ParenthesisedOperand(object* d) { Postfix(d, true); }

void Cast(object* d, i16 type) {
  u32 levels = TypeNameLevels(type);
  const u32 calleePrototype = gDeclState.calleePrototype;
  const DeclaratorState castDeclarator = gDeclState;
  if (gDeclState.dimCount > 1) ReportErrorHere(kMsgTooManyDimensions, gDeclState.dimCount);
  if ((levels & 3) == kDeriveArray) levels = (levels & ~3u) | kDerivePointer;
  CompileUnary(d);
  CheckNotVoid(d);
  // An object whose address is in the register (an element or a member
  // reached through a pointer) is read before its type changes.
  if (d->location == kLocPrimary && d->lvalue && Kind(d) != kDeriveArray) LoadPrimary(d);
  if (type == kTypeChar && levels == 0) ClearCharCarry(d);
  ConvertObject(d, type, levels != 0, kConvClearHighByte);
  if (type == kTypeVoid) {
    d->type = kTypeVoid;
    if (levels == 0) d->indirection = 0;
  }
  if ((levels & 3) == kDerivePointer && Kind(d) == kDeriveArray) {
    d->indirection = (levels & ~3u) | kDeriveArray;
    d->dims = DimsOfCastAddress(castDeclarator.dims, castDeclarator.dimCount);
    d->addressConstant = 1;
  } else {
    if (Kind(d) == kDeriveArray && ((d->indirection >> 4) & 3) == kDeriveFunction) LoadPrimary(d);
    if (levels != 0 || d->indirection != 0) d->indirection = levels;
    // A pointer to an array steps by the array the cast names.
    if (castDeclarator.dimCount > 0) d->dims = DimsOfCastPointer(castDeclarator.dims, castDeclarator.dimCount);
  }
  d->type = type;
  d->calleePrototype = calleePrototype;
  d->lvalue = false;
  NoteOtherOperation();
}

// The operand of sizeof is compiled as any expression is, so that it has
// the type the compiler gives it everywhere else, and its code is dropped:
// it is not evaluated.
void Sizeof(object* d) {
  SkipBlanks();
  {
    TypeNameScope scope;
    if (*gSrcCursor == '(') {
      ConsumeChar();
      i16 t = TypeNameAt();
      if (t != 0) {
        TypeNameLevels(t);
        *d = MakeObject::InitConstant(kTypeUnsigned, gDeclState.totalSize);
        return;
      }
      DroppedCode code;
      ParenthesisedOperand(d);
      code.Drop();
    } else {
      DroppedCode code;
      CompileUnary(d);
      code.Drop();
    }
  }
  CheckNotVoid(d);
  i32 size = 0;
  bool function = HasFixedAddress(d) && d->indirection != 0 && Kind(d) != kDerivePointer && d->symbol != nullptr &&
                  SymbolIsFunction(d->symbol);
  if (d->type != kTypeLabel && !function) size = SizeofOperand(d);
  if (size == 0 && !(d->type == kTypeVoid && d->indirection == 0)) {
    const char* name = GetObjectName(d);
    if (name != nullptr && *name != 0) {
      ReportErrorHere(kMsgNoSize, name);
    } else {
      ReportTextHere(0, "The size of this object cannot be determined.");
    }
  }
  *d = MakeObject::InitConstant(kTypeUnsigned, size);
}

// A char operand of an arithmetic operator is an int.
i32 PromotedType(i32 type) { return type == kTypeChar ? kTypeInt : type; }

// A constant value cut to the width of its type.
i32 WrapConstant(i32 type, i32 v) {
  switch (type) {
    case kTypeChar: return v & 0xFF;
    case kTypeInt: return static_cast<i16>(v);
    case kTypeUnsigned: return v & 0xFFFF;
    default: return v;
  }
}

void ApplyUnaryOperator(object* d, char op) {
  // A const value is a value: its mark says nothing of the operator.
  const bool value = WithoutConst(d->indirection) == 0;
  if (d->location == kLocConstant && value) {
    bool isFloat = d->type == kTypeFloat;
    float f = 0;
    std::memcpy(&f, &d->value, sizeof f);
    switch (op) {
      case '!':
        *d = MakeObject::InitConstant(kTypeInt, isFloat ? f == 0 : d->value == 0);
        return;
      case '-':
        if (isFloat) {
          f = -f;
          std::memcpy(&d->value, &f, sizeof f);
          return;
        }
        d->value = WrapConstant(PromotedType(d->type), static_cast<i32>(0u - static_cast<u32>(d->value)));
        d->type = PromotedType(d->type);
        return;
      case '~':
        if (isFloat) {
          ReportNoConversion();
          return;
        }
        d->value = WrapConstant(PromotedType(d->type), ~d->value);
        d->type = PromotedType(d->type);
        return;
      case '+': d->type = PromotedType(d->type); return;
      default: return;
    }
  }
  // Unary plus promotes as its siblings do: +c of a char is an int.
  if (op == '+' && !(d->type == kTypeChar && value)) return;
  if (op == '~' && d->type == kTypeFloat && value) {
    ReportNoConversion();
    return;
  }
  if (d->lvalue || d->location != kLocPrimary) LoadPrimary(d);
  // A char operand is promoted to int, and the result stays an int.
  bool isChar = d->type == kTypeChar && value;
  if (isChar) ConvertObject(d, kTypeInt, false, kConvReportNarrowing | kConvClearHighByte);
  i32 type = value ? d->type : kTypeUnsigned;
  if (op == '+') {
    // The promoted value alone.
  } else if (op == '!') {
    object zero = MakeObject::InitConstant(kTypeInt, 0);
    ApplyTargetOperator("==", d, &zero);
  } else if (op == '-' && type == kTypeFloat) {
    // The sign flipped: 0 - x would make -0.0 of +0.0.
    ApplyUnaryOperator('-', d);
  } else if (value && (type == kTypeInt || type == kTypeUnsigned)) {
    // A two-byte value is negated or complemented in place (or by its
    // run-time routine in a function compiled for size).
    ApplyUnaryOperator(op, d);
  } else if (op == '-') {
    object zero = MakeObject::InitConstant(type, 0);
    ApplyTargetOperator("-", &zero, d);
    *d = zero;
  } else {
    object ones = MakeObject::InitConstant(type, -1);
    ApplyTargetOperator("^", d, &ones);
  }
  d->lvalue = false;
  NoteOtherOperation();
}

// CofuncMaxInstance(name): the instance count of a cofunction, an int
// constant. An intrinsic only while a prototype of it is declared.
bool IsIntrinsicDeclared(const char* name) {
  const SymbolEntry* e = LookupSymbol(name, 0, &gGlobalSymTable);
  return e != nullptr && (e->modifiers & 3) == kDeriveFunction;
}

void CofuncMaxInstance(object* d) {
  int count = 0;
  bool open = TakeChar('(');
  if (open) {
    SkipBlanks();
    char name[kMaxIdentifierBytes + 1] = {};
    if (IsIdentStart(*gSrcCursor)) ReadIdentifier(name, 0);
    const SymbolEntry* e = name[0] != 0 ? LookupSymbol(name, 0, &gGlobalSymTable) : nullptr;
    count = SymbolInstances(e);
    if (count != 0 && TakeChar(')')) open = false;
  }
  if (count == 0 || open) {
    ReportErrorHere(kMsgCofuncMaxInstanceArgument);
    count = 0;
    // The rest of the parenthesised argument, so that the expression goes on.
    while (open && *gSrcCursor != 0 && *gSrcCursor != ';') {
      char c = *gSrcCursor;
      ConsumeChar();
      if (c == ')') break;
    }
  }
  // On an error an int 0 rather than an operand of no type.
  *d = MakeObject::InitConstant(kTypeInt, count);
}

void NameOperand(object* d, const char* name) {
  SymbolEntry* e = LookupLocalThenGlobal(name, 0);
  if (e == nullptr) {
    if (PeekChar() != '(') {
      ReportErrorHere(kMsgUndeclaredName, name);
      *d = MakeObject::InitConstant(kTypeUnsigned, 0);
      return;
    }
    e = DeclareSymbol(name, kDeriveFunction, kTypeInt, 0, kSymGlobal, nullptr, 0);
    if (e == nullptr) {
      *d = MakeObject::InitConstant(kTypeUnsigned, 0);
      return;
    }
  }
  switch (e->kind) {
    case kSymLocalEnumConst:
    case kSymGlobalEnumConst: *d = MakeObject::InitConstant(kTypeInt, e->value); return;
    case kSymGlobal:
    case kSymExtern:
    case kSymAuto:
    case kSymStatic:
    case kSymRegister:
    case kSymRegister + 1:
    case kSymFileStatic: break;
    default:
      ReportErrorHere(kMsgNameHasNoValue);
      *d = MakeObject::InitConstant(kTypeUnsigned, 0);
      return;
  }
  if (e->kind == kSymAuto && gFunction.autoVarsForbidden) {
    ReportErrorHere(kMsgStackVariableInChain, name);
    *d = MakeObject::InitConstant(kTypeUnsigned, 0);
    return;
  }
  if (e->kind == kSymAuto && InsideSliceBody()) ReportErrorHere(kMsgStackVariableInSlice, name);
  *d = MakeObject::FromSymbol(e);
  if (e->kind != kSymAuto) d->value = 0;
  // A register local's cell holds its value only while its function runs:
  // like a stack variable, it ties a watch to that function.
  if (e->kind == kSymAuto || e->kind == kSymRegister) ++gFunction.frameVarReferenced;
  d->frontEndMark = d->frontEndMark || Kind(d) == kDeriveNone || Kind(d) == kDerivePointer;
}

void Primary(object* d, bool afterParen) {
  SkipBlanks();
  if (afterParen || *gSrcCursor == '(') {
    if (!afterParen) ConsumeChar();
    ++gParenDepth;
    CompileCommaList(d);
    --gParenDepth;
    ExpectClose(')');
    return;
  }
  if (*gSrcCursor == 'L' && (gSrcCursor[1] == '\'' || gSrcCursor[1] == '"')) {
    // A wide character or string: refused, and read as a plain one.
    ReportErrorHere(kMsgWideCharNotInDialect);
    ConsumeChar();
  }
  if (IsIdentStart(*gSrcCursor)) {
    char name[kMaxIdentifierBytes + 1];
    ReadIdentifier(name, 0);
    if (std::strcmp(name, "CofuncMaxInstance") == 0 && IsIntrinsicDeclared(name)) {
      CofuncMaxInstance(d);
      return;
    }
    if (CompileIntrinsicCall(d, name)) return;
    NameOperand(d, name);
    return;
  }
  if (ParseNumericLiteral(d) || ParseCharacterLiteral(d) || ParseStringLiteral(d)) return;
  ReportErrorHere(kMsgMisplacedOperand);
  *d = MakeObject::InitConstant(kTypeInt, 0);
  // Passes over the misplaced word or character, never a mark that ends the
  // expression, so the statement or list around it goes on.
  char c = *gSrcCursor;
  if (IsIdentChar(c))
    SkipIdentifier();
  else if (c != 0 && std::strchr(";,)]}", c) == nullptr)
    ConsumeChar();
}

// The member step: the member of the structure d designates.
void Member(object* d, const SymbolEntry* m) {
  if (d->location == kLocPrimary && (d->lvalue || Kind(d) == kDerivePointer)) {
    if (m->value != 0) {
      d->type = kTypeChar;
      d->indirection = kDerivePointer;
      d->lvalue = false;
      d->valueLoaded = true;
      object offset = MakeObject::InitConstant(kTypeInt, m->value);
      ApplyTargetOperator("+", d, &offset);
      // The register holds the member's address, not its value.
      d->valueLoaded = false;
    }
  } else {
    d->value += m->value;
  }
  d->type = m->type;
  d->indirection = static_cast<u32>(m->modifiers);
  d->dims = m->dims.empty() ? nullptr : m->dims.data();
  d->calleePrototype = m->calleePrototype;
  d->addressConstant = 0;
  d->lvalue = Kind(d) != kDeriveArray;
  d->lvalueMark = 1;
  d->frontEndMark = true;
}

// A scalar member of a structure value on the stack (a function's result):
// the member's value is read into the register and the structure's bytes
// are released.
void PushedMember(object* d, const SymbolEntry* m) {
  i16 size = GetObjectSize(d, 0);
  LoadHLConstant(m->value);
  EmitConstantLine("add hl, sp");
  object member = MakeObject::FromParts(m->type, static_cast<u32>(m->modifiers), kLocPrimary, true);
  LoadPrimary(&member);
  ConvertObject(&member, member.type == kTypeChar && IsDirect(&member) ? kTypeInt : member.type,
                !IsDirect(&member), 0);
  EmitStackAdjust(size, true);
  gStackDepth = static_cast<i16>(gStackDepth + size);
  *d = member;
  d->calleePrototype = m->calleePrototype;
  d->lvalue = false;
  d->frontEndMark = false;
}

// A member of a structure value on the stack that is an array or a
// structure: the structure's bytes stay while the chain goes on into the
// member (f().a[i], f().s.x), addressed from SP as it is now; `bytes` counts
// them for ReleasePushedResult.
void PushedAggregateMember(object* d, const SymbolEntry* m, i16* bytes) {
  *bytes = static_cast<i16>(*bytes + GetObjectSize(d, 0));
  LoadHLConstant(0);
  EmitConstantLine("add hl, sp");
  d->location = kLocPrimary;
  d->lvalue = true;
  d->valueLoaded = false;
  Member(d, m);
}

// The end of such a chain: its value, which must be a scalar (an array or a
// structure would outlive its storage: message 9781), is read into the
// register and the structure's bytes are released.
void ReleasePushedResult(object* d, i16* bytes) {
  const u32 k = Kind(d);
  const bool scalar = k == kDerivePointer || (k == kDeriveNone && !IsStructType(d->type));
  if (scalar) {
    LoadPrimary(d);
    ConvertObject(d, d->type == kTypeChar && IsDirect(d) ? kTypeInt : d->type, !IsDirect(d), 0);
  } else {
    ReportErrorHere(kMsgPartOfResultNotInDialect);
    *d = MakeObject::FromParts(kTypeInt, 0, kLocPrimary, false);
  }
  EmitStackAdjust(*bytes, true);
  gStackDepth = static_cast<i16>(gStackDepth + *bytes);
  *bytes = 0;
  d->location = kLocPrimary;
  d->lvalue = false;
  d->valueLoaded = true;
  d->frontEndMark = false;
  d->symbol = nullptr;
}

const SymbolEntry* FindMember(i32 structType) {
  char name[kMaxIdentifierBytes + 8];
  SkipBlanks();
  if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(name, 0) == 0) return nullptr;
  DecorateLocalName(name, structType);
  return LookupLocalThenGlobal(name, 253);
}

void NoMember() {
  ReportErrorHere(kMsgNoSuchMember);
  SkipIdentifier();
}


void Subscript(object* d) {
  u32 k = Kind(d);
  if (k != kDeriveArray && k != kDerivePointer) {
    const char* name = GetObjectName(d);
    ReportErrorHere(kMsgNotSubscriptable, name != nullptr && *name != 0 ? name : "unknown", DescribeType(d).c_str());
    object index;
    CompileCommaList(&index);
    ExpectClose(']');
    *d = MakeObject::InitConstant(kTypeInt, 0);
    return;
  }
  i32 bound = 0;
  // An address (`&x`, an array with an offset) is a pointer: no bound.
  if (k == kDeriveArray && d->dims != nullptr && d->addressConstant == 0) bound = d->dims[0];
  // The terminating zero is an element of a string literal.
  if (k == kDeriveArray && IsStringLiteral(d) && d->literalText != nullptr)
    bound = d->literalLength + 1;
  // A pointer's value is loaded before the index: an index computed in HL
  // then finds it held (and moves it to the stack when it needs HL).
  if (k == kDerivePointer && (d->location != kLocPrimary || d->lvalue)) LoadPrimary(d);
  SetPendingPrimary(d, d->lvalue);
  object index;
  ++gParenDepth;
  CompileCommaList(&index);
  --gParenDepth;
  if (bound > 0 && index.location == kLocConstant) {
    ConvertObject(&index, kTypeInt, false, kConvClearHighByte);
    if (static_cast<u32>(static_cast<i16>(index.value)) >= static_cast<u32>(bound))
      ReportErrorHere(kMsgIndexOutOfBounds);
    d->checkDone = 1;
  } else if (bound > 0 && RunTimeCheckOn(kFlag0IndexCheck)) {
    // The array's address leaves HL for the index.
    FlushPendingValue();
    LoadPrimary(&index);
    ConvertObject(&index, kTypeInt, false, 0);
    EmitIndexCheck(bound);
    d->checkDone = 1;
  }
  TakePendingPrimary(d);
  ApplyTargetOperator("+", d, &index);
  if (k == kDerivePointer && (d->location != kLocPrimary || d->lvalue)) LoadPrimary(d);
  Dereference(d);
  // An element designates storage, whatever the array or pointer came from
  // (a cast, a constant address).
  d->frontEndMark = true;
  ExpectClose(']');
  NoteOtherOperation();
}

// The address of a function as a constant: a function's name that was not
// called at once, `(f)`, `&f`, or such an address cast to a pointer type.
bool IsFunctionAddress(const object* d) {
  return Kind(d) == kDeriveArray && ((d->indirection >> 4) & 3) == kDeriveFunction;
}

// A function's address about to be called: the function itself, called
// directly, while the address has the function's own type; an address cast
// to another function type is called as a pointer of that type.
void CallableFromAddress(object* d) {
  const SymbolEntry* f = d->symbol;
  if (f != nullptr && SymbolIsFunction(f) && d->type == f->type &&
      WithoutConst(d->indirection >> 4) == WithoutConst(static_cast<u32>(f->modifiers)) &&
      d->calleePrototype == f->calleePrototype) {
    d->indirection >>= 4;
    d->dims = f->dims.empty() ? nullptr : f->dims.data();
    d->addressConstant = 0;
    return;
  }
  LoadPrimary(d);
  d->indirection = (d->indirection & ~3u) | kDerivePointer;
  d->addressConstant = 0;
  d->lvalue = false;
  d->valueLoaded = true;
}

// Is the function named at the cursor's left called straight away, as in
// `(f)(x)` or `((long (*)(int))f)(x)`, rather than its address kept?
bool CalledAfterClosingParentheses() {
  const char* p = gSrcCursor;
  while (*p == ' ' || *p == '\t' || *p == ')') ++p;
  return *p == '(' && p != gSrcCursor;
}

// A function's address kept as a value: a cofunction has none that can be
// called, and a function placed in the extended-memory window has no root
// entry to reach it by unless stubs are made for such addresses.
void CheckFunctionAddressTaken(const object* d) {
  const SymbolEntry* f = d->symbol;
  if (f == nullptr || CalledAfterClosingParentheses()) return;
  if (IsCofunctionSymbol(f)) {
    ReportErrorHere(kMsgCofunctionAddress, f->name);
    return;
  }
  if (gNoBouncers == 0 && Addr24Logical(f->address) >= gXmemWindowStart)
    ReportErrorHere(kMsgXmemFunctionAddress, f->name);
}

void Postfix(object* d, bool afterParen) {
  Primary(d, afterParen);
  i16 pushedBytes = 0;  // a structure result under a member chain
  for (;;) {
    SkipBlanks();
    if (pushedBytes != 0 && *gSrcCursor != '[' && *gSrcCursor != '.') ReleasePushedResult(d, &pushedBytes);
    if (*gSrcCursor == '(' && IsFunctionAddress(d) && gConstExprMode == 0) CallableFromAddress(d);
    u32 k = Kind(d);
    char c = *gSrcCursor;
    bool callable = k == kDeriveFunction || (k == kDerivePointer && ((d->indirection >> 4) & 3) == kDeriveFunction);
    // Blanks separate the operands of a directive: there a parenthesis
    // after a value that cannot be called begins the next operand.
    if (c == '(' && !callable && gConstExprMode != 0) return;
    if (c == '(') {
      ConsumeChar();
      if (k != kDeriveFunction) {
        if (k == kDerivePointer && ((d->indirection >> 4) & 3) == kDeriveFunction) {
          LoadPrimary(d);
          Dereference(d);
        } else {
          ReportErrorHere(kMsgNotAFunction);
        }
      }
      Calls().CompileCofunctionCall(d);
      d->sideEffect = 1;
      d->calleePrototype = 0;
      d->indirection >>= 4;
      d->location = d->type < kTypeFirstStruct || d->indirection != 0 ? kLocPrimary : kLocPushed;
      d->lvalue = false;
      d->frontEndMark = false;
      NoteOtherOperation();
      continue;
    }
    if (c == '[' && k == kDeriveFunction && d->declField != 0) {
      // An instance of an indexed cofunction; its call follows.
      ConsumeChar();
      object index;
      ++gParenDepth;
      CompileCommaList(&index);
      --gParenDepth;
      CompileCofunctionIndex(d, &index);
      ExpectClose(']');
      SkipBlanks();
      if (*gSrcCursor != '(') ForgetCofunctionIndex();  // no call takes it
      continue;
    }
    if (k == kDeriveFunction) {
      CheckFunctionAddressTaken(d);
      d->indirection = (d->indirection << 4) | kDeriveArray;
      d->addressConstant = 1;
      d->lvalue = false;
      static const i16 kOne[] = {1};
      d->dims = kOne;
      return;
    }
    if (c == '-' && gSrcCursor[1] == '>') {
      ConsumeChar();
      ConsumeChar();
      const SymbolEntry* m = k == kDeriveArray || k == kDerivePointer ? FindMember(d->type) : nullptr;
      if (m == nullptr) {
        NoMember();
        continue;
      }
      if (k == kDeriveArray) {
        Dereference(d);
      } else {
        LoadPrimary(d);
        d->lvalue = false;
      }
      Member(d, m);
      continue;
    }
    if (c == '.') {
      ConsumeChar();
      const SymbolEntry* m = IsStructType(d->type) && k == kDeriveNone ? FindMember(d->type) : nullptr;
      if (m == nullptr) {
        NoMember();
        continue;
      }
      if (d->location == kLocPushed && !d->lvalue) {
        const u32 kind = static_cast<u32>(m->modifiers) & 3;
        if (kind == kDeriveArray || (kind == kDeriveNone && IsStructType(m->type))) {
          PushedAggregateMember(d, m, &pushedBytes);
        } else {
          PushedMember(d, m);
        }
        continue;
      }
      Member(d, m);
      continue;
    }
    if (c == '[') {
      ConsumeChar();
      Subscript(d);
      continue;
    }
    // A postfix ++ or -- is one step of the chain: `p++->m` and `p++[i]`
    // take the pointer's value before the step.
    if (const char* op = MatchIncrementOperator()) {
      IncrementStep(d, op, false);
      continue;
    }
    return;
  }
}

}  // namespace

bool CheckAddressable(object* d) {
  if (d->lvalue) return true;
  bool scalar = Kind(d) == kDeriveNone ? !IsStructType(d->type) : Kind(d) == kDerivePointer;
  u8 loc = d->location;
  if (scalar && ((loc >= kLocGlobal && loc <= kLocMemory4) || loc == kLocExtern)) return true;
  ReportErrorHere(kMsgLvalueRequired);
  return false;
}

object* CompileUnary(object* d) {
  // The declarator state needs no saving here: the type names of casts and
  // sizeof, the only declarators read inside an expression, keep it in their
  // TypeNameScope.
  ExpressionNesting nesting;
  SkipBlanks();
  if (MatchToken("sizeof") != 0) {
    Sizeof(d);
    return d;
  }
  if (MatchToken("waitfordone") != 0) {
    CostateExprs().CompileWaitfordoneExpr(d, 0);
    return d;
  }
  if (MatchToken("waitforfirstdone") != 0) {
    CostateExprs().CompileWaitfordoneExpr(d, 1);
    return d;
  }
  if (const char* op = MatchIncrementOperator()) {
    CompileUnary(d);
    IncrementStep(d, op, true);
    return d;
  }
  char c = *gSrcCursor;
  switch (c) {
    case '*':
      ConsumeChar();
      CompileUnary(d);
      CheckNotVoid(d);
      // A pointer still in its storage (a cast's result is no lvalue) is
      // read before it is followed.
      if (d->lvalue || (Kind(d) == kDerivePointer && d->location != kLocPrimary && d->location != kLocConstant))
        LoadPrimary(d);
      Dereference(d);
      d->frontEndMark = true;
      NoteOtherOperation();
      return d;
    case '&': {
      ConsumeChar();
      CompileUnary(d);
      CheckNotVoid(d);
      u32 k = Kind(d);
      if (k != kDeriveArray && k != kDeriveFunction && !(k == kDeriveNone && IsStructType(d->type)))
        CheckAddressable(d);
      if (d->symbol == nullptr || d->location == kLocFrame || d->location == kLocPushed ||
          d->location == kLocPrimary) {
        const u32 levels = d->indirection;
        const i16* dims = d->dims;
        // An array's value is its address: it is loaded as the array decays.
        if (k == kDeriveArray) {
          LoadPrimary(d);
        } else {
          LoadAddressHL(d);
        }
        d->location = kLocPrimary;
        d->indirection = (levels << 4) | kDerivePointer;
        d->dims = dims;
        d->valueLoaded = true;
      } else if (!(k == kDeriveArray && ((d->indirection >> 4) & 3) == kDeriveFunction)) {
        d->dims = DimsUnderAddressLevel(d);
        d->indirection = (d->indirection << 4) | kDeriveArray;
        d->addressConstant = 1;
      }
      d->lvalue = false;
      d->frontEndMark = false;
      NoteOtherOperation();
      return d;
    }
    case '!':
    case '+':
    case '-':
    case '~':
      ConsumeChar();
      CompileUnary(d);
      CheckNotVoid(d);
      ApplyUnaryOperator(d, c);
      return d;
    case '(': {
      ConsumeChar();
      TypeNameScope scope;
      i16 t = TypeNameAt();
      if (t != 0) {
        Cast(d, t);
        return d;
      }
      ParenthesisedOperand(d);
      return d;
    }
    default: Postfix(d, false); break;
  }
  return d;
}

namespace {
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/expression_unary",
                                               [] { gIncrementStatement = 0; });
}  // namespace

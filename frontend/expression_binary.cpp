// The binary levels of the expression compiler: the conditional operator,
// then the binary operators by precedence climbing over a table of levels;
// a compound assignment ("+=", "<<=") is left to the assignment.
#include <cstring>

#include "codegen/branch_emit.h"
#include "codegen/control_emit.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand.h"
#include "codegen/operators.h"
#include "codegen/value_move.h"
#include "frontend/call_prototypes.h"
#include "frontend/declarations.h"
#include "frontend/dropped_code.h"
#include "frontend/expression_levels.h"
#include "frontend/text_helpers.h"
#include "frontend/type_compare.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

i16 gParenDepth = 0;
u8 gLastTopComparison = 0;

namespace {

bool IsComparisonText(const char* op) {
  return std::strcmp(op, "==") == 0 || std::strcmp(op, "!=") == 0 || ((op[0] == '<' || op[0] == '>') && op[1] != op[0]);
}

// The levels of an operand as a value: an array stands for the address of
// its first element.
u32 PointerValueLevels(u32 levels) {
  return (levels & 3) == kDeriveArray ? (levels & ~3u) | kDerivePointer : levels;
}

// The parameter list a call through the operand follows: a function
// pointer's, or a function's own for its address.
u32 CalleePrototypeOf(const object* d) {
  const bool functionAddress = (d->indirection & 3) != kDeriveNone && ((d->indirection >> 4) & 3) == kDeriveFunction;
  if (d->calleePrototype != 0 || !functionAddress || !SymbolIsFunction(d->symbol)) return d->calleePrototype;
  return CalleePrototypeOfFunction(d->symbol);
}

// An array's address loaded into the register as a pointer value.
void AsPointerValue(object* d) {
  if ((d->indirection & 3) != kDeriveArray) return;
  d->indirection = PointerValueLevels(d->indirection);
  if (d->dims != nullptr) ++d->dims;
  d->addressConstant = 0;
  d->valueLoaded = true;
}

bool IsVoidPointer(i32 type, u32 levels) { return type == kTypeVoid && levels == kDerivePointer; }

// A pointer (or array) to an object, not to a function.
bool IsObjectPointer(u32 levels) {
  const u32 value = PointerValueLevels(levels);
  return (value & 3) == kDerivePointer && ((value >> 4) & 3) != kDeriveFunction;
}

bool At(char c) {
  SkipBlanks();
  return *gSrcCursor == c;
}

// Precedence levels of the binary operators, loosest first.
enum BinaryLevel : int {
  kLevelLogicalOr,
  kLevelLogicalAnd,
  kLevelBitOr,
  kLevelBitXor,
  kLevelBitAnd,
  kLevelEquality,
  kLevelRelational,
  kLevelShift,
  kLevelAdditive,
  kLevelMultiplicative,
  kLevelCount,
  kNoOperator = -1,
};

// A binary operator at the cursor: its text and level.
struct BinaryOperator {
  char text[3] = {0, 0, 0};
  int level = kNoOperator;
};

BinaryOperator MakeOperator(int level, char first, char second) {
  BinaryOperator op;
  op.text[0] = first;
  op.text[1] = second;
  op.level = level;
  return op;
}

// The binary operator at the cursor after blanks; none before a compound
// assignment ("+=", "<<="), "++", "--" or a lone '=' or '!'. Nothing is consumed.
BinaryOperator OperatorAtCursor() {
  SkipBlanks();
  const char c = gSrcCursor[0];
  const char next = c == 0 ? 0 : gSrcCursor[1];
  switch (c) {
    case '*':
    case '/':
    case '%':
      return next == '=' ? BinaryOperator() : MakeOperator(kLevelMultiplicative, c, 0);
    case '+':
    case '-':
      // "++" or "--" here belongs to no operand: left to the caller's error.
      return next == '=' || next == c ? BinaryOperator() : MakeOperator(kLevelAdditive, c, 0);
    case '<':
    case '>':
      if (next != c) return MakeOperator(kLevelRelational, c, next == '=' ? '=' : 0);
      return gSrcCursor[2] == '=' ? BinaryOperator() : MakeOperator(kLevelShift, c, c);
    case '=':
    case '!':
      return next == '=' ? MakeOperator(kLevelEquality, c, '=') : BinaryOperator();
    case '&':
    case '|':
      if (next == c) return MakeOperator(c == '&' ? kLevelLogicalAnd : kLevelLogicalOr, c, c);
      return next == '=' ? BinaryOperator() : MakeOperator(c == '&' ? kLevelBitAnd : kLevelBitOr, c, 0);
    case '^':
      return next == '=' ? BinaryOperator() : MakeOperator(kLevelBitXor, c, 0);
    default:
      return BinaryOperator();
  }
}

// Passes the operator's text; false when the bitwise and logical operators'
// word match fails, which leaves the operator to no level.
bool ConsumeOperator(const BinaryOperator& op) {
  if (op.level <= kLevelBitAnd) return MatchToken(op.text) != 0;
  ConsumeChar();
  if (op.text[1] != 0) ConsumeChar();
  return true;
}

object* CompileBinary(object* d, int lowest);

// Compiles the right operand of an operator of the level and applies op.
void ApplyBinaryStep(const char* op, int level, object* left) {
  object right;
  SetPendingPrimary(left, false);
  CompileBinary(&right, level + 1);
  TakePendingPrimary(left);
  ApplyOperator(op, left, &right);
}

// The operand as 0 or 1 of type int in the primary register.
void TruthInPrimary(object* o) {
  object zero = MakeObject::InitConstant(kTypeInt, 0);
  ApplyTargetOperator("!=", o, &zero);
  LoadPrimary(o);
  ClearConditionState();
}

void MakeTruthValue(object* o) { *o = MakeObject::InitConstant(kTypeInt, IsConstantEqual(o, 0) ? 0 : 1); }

// "||" (level 0) jumps when the left is true, "&&" (level 1) when it is false.
void ApplyLogicalStep(int level, object* d) {
  CheckNotVoid(d);
  bool leftConstant = d->location == kLocConstant;
  JumpRecord jump;
  if (leftConstant) {
    MakeTruthValue(d);
    bool decides = level == kLevelLogicalOr ? d->value != 0 : d->value == 0;
    if (decides) {
      // The right operand is only read.
      object right;
      DroppedCode rightCode;
      CompileBinary(&right, level + 1);
      CheckNotVoid(&right);
      rightCode.Drop();
      NoteOtherOperation();
      return;
    }
  } else {
    // A value held for an outer operator is pushed now: pushed on one path
    // only, the stack would differ where the paths meet.
    FlushPendingValue();
    LoadPrimary(d);
    jump = EmitBranchOnValue(d, 0, level, false);
  }
  object right;
  CompileBinary(&right, level + 1);
  CheckNotVoid(&right);
  NoteOtherOperation();
  if (right.location == kLocConstant) MakeTruthValue(&right);
  if (!leftConstant) {
    // Each path leaves 0 or 1 in the primary register.
    TruthInPrimary(&right);
    JumpRecord toEnd = EmitJump(0, 0xC3, false);
    PatchJump(jump, CurrentCodeAddress());
    ClearConditionState();
    LoadHLConstant(level == kLevelLogicalOr ? 1 : 0);
    PatchJump(toEnd, CurrentCodeAddress());
    *d = MakeObject::FromParts(kTypeInt, 0, kLocPrimary, false);
    d->valueLoaded = true;
    return;
  }
  if (right.location != kLocConstant) TruthInPrimary(&right);
  *d = right;
}

// The operators of level lowest and tighter, by precedence climbing: each
// right operand takes the operators tighter than its own, so that an operator
// binds its left neighbour first among equals.
object* CompileBinary(object* d, int lowest) {
  CompileUnary(d);
  // Levels from here to kLevelCount - 1 have looked for their operator after
  // the last operand.
  int looked = kLevelCount;
  for (;;) {
    BinaryOperator op = OperatorAtCursor();
    if (op.level < lowest || !ConsumeOperator(op)) {
      // Each level looks once; at the end of the input a look reads on.
      if (*gSrcCursor == 0)
        for (int level = looked - 2; level >= lowest; --level) SkipBlanks();
      return d;
    }
    looked = op.level + 1;
    if (op.level <= kLevelLogicalAnd) {
      ApplyLogicalStep(op.level, d);
      continue;
    }
    ApplyBinaryStep(op.text, op.level, d);
    if (op.level <= kLevelBitAnd) CheckNotVoid(d);
  }
}

}  // namespace

void NoteOtherOperation() { gLastTopComparison = 0; }

void ApplyOperator(const char* op, object* left, object* right) {
  ClearConditionState();
  CheckNotVoid(left);
  CheckNotVoid(right);
  ApplyTargetOperator(op, left, right);
  // An array with an offset is an address, no longer the array (sizeof
  // gives a pointer's size).
  if ((left->indirection & 3) == kDeriveArray) left->addressConstant = 1;
  gLastTopComparison = gParenDepth == 0 && IsComparisonText(op) ? 1 : 0;
}

void ApplyIntConstant(const char* op, object* d, i32 value) {
  object c = MakeObject::InitConstant(d->type == kTypeChar && d->indirection == 0 ? kTypeChar : kTypeInt, value);
  ApplyTargetOperator(op, d, &c);
  NoteOtherOperation();
}

namespace {

// The operand between '?' and ':': an expression, commas included.
void CompileMiddleOperand(object* d) { CompileCommaList(d); }

// One branch of a conditional; the branch not taken is only read.
void CompileBranch(object* d, bool taken, bool middle) {
  auto compile = [d, middle] {
    if (middle) {
      CompileMiddleOperand(d);
    } else {
      CompileConditionalExpr(d);
    }
  };
  if (taken) {
    compile();
    return;
  }
  DroppedCode code;
  compile();
  code.Drop();
}

// A constant condition picks its branch at compile time: both branches are
// read (their errors reported), the other one's code is discarded.
object* ConstantCondition(object* d) {
  bool takeFirst = !IsConstantEqual(d, 0);
  object first;
  CompileBranch(&first, takeFirst, true);
  if (!TakeChar(':')) ReportErrorHere(kMsgCharExpected, ':');
  object second;
  CompileBranch(&second, !takeFirst, false);
  object& taken = takeFirst ? first : second;
  const object& other = takeFirst ? second : first;
  const bool values = WithoutConst(taken.indirection) == 0 && WithoutConst(other.indirection) == 0;
  if (values && other.type > taken.type && other.type > kTypeUnsigned && other.type < kTypeFirstStruct) {
    if (taken.location != kLocConstant) LoadPrimary(&taken);
    ConvertObject(&taken, other.type, false, kConvClearHighByte);
  } else if (values && taken.type == kTypeInt && other.type == kTypeUnsigned) {
    // An int beside an unsigned is unsigned, as on the other path; no code.
    ConvertObject(&taken, kTypeUnsigned, false, kConvClearHighByte);
  }
  *d = taken;
  NoteOtherOperation();
  return d;
}

// A structure itself, not an address of one.
bool IsStructValue(const object* o) { return IsDirect(o) && IsStructType(o->type); }

// The second branch of a conditional whose branches are structures (the
// first one of type t1 copied onto the stack): the second is copied there
// too, and the value is that copy.
object* StructureBranchesMeet(object* d, i32 t1, JumpRecord toEnd, i16 depthAfterFirst) {
  const bool meet = IsStructValue(d) && d->type == t1;
  if (meet) {
    EmitStructPush(d, static_cast<u16>(GetTagSize(static_cast<i16>(t1))));
  } else {
    ReportNoConversion();
  }
  gStackDepth = depthAfterFirst;
  PatchJump(toEnd, CurrentCodeAddress());
  *d = meet ? MakeObject::FromParts(t1, 0, kLocPushed, false) : MakeObject::FromParts(kTypeInt, 0, kLocPrimary, false);
  ClearConditionState();
  NoteOtherOperation();
  return d;
}

}  // namespace

object* CompileConditionalExpr(object* d) {
  ExpressionNesting nesting;
  CompileBinary(d, kLevelLogicalOr);
  if (!At('?')) return d;
  ConsumeChar();
  CheckNotVoid(d);
  if (d->location == kLocConstant && d->indirection == 0) return ConstantCondition(d);
  FlushPendingValue();  // as for && and ||
  LoadPrimary(d);
  JumpRecord toSecond = EmitBranchOnValue(d, 0, 1, false);
  const i16 depthAtBranches = gStackDepth;
  *d = object();
  CompileMiddleOperand(d);
  bool zero1 = IsNullPointerConstant(d);
  // A structure is copied onto the stack on either path, as a function's
  // structure result is: both paths leave it in the same place.
  const bool structure1 = IsStructValue(d);
  if (structure1) {
    EmitStructPush(d, static_cast<u16>(GetTagSize(static_cast<i16>(d->type))));
  } else {
    LoadPrimary(d);
  }
  const i16 depthAfterFirst = gStackDepth;
  const u32 callee1 = CalleePrototypeOf(d);
  i32 t1 = d->type;
  const bool carry1 = d->charCarryInH;
  u32 i1 = WithoutConst(d->indirection);
  const i16* dims1 = d->dims;
  if (!TakeChar(':')) ReportErrorHere(kMsgCharExpected, ':');
  JumpRecord toEnd = EmitJump(0, 0xC3, false);
  PatchJump(toSecond, CurrentCodeAddress());
  // The second branch starts from the condition's jump: the flags of the
  // first branch's comparison are not there.
  ClearConditionState();
  gStackDepth = depthAtBranches;
  *d = object();
  CompileConditionalExpr(d);
  if (structure1 || IsStructValue(d)) return StructureBranchesMeet(d, t1, toEnd, depthAfterFirst);
  bool zero2 = IsNullPointerConstant(d);
  LoadPrimary(d);
  d->calleePrototype = CalleePrototypeOf(d);
  i32 t2 = d->type;
  u32 i2 = WithoutConst(d->indirection);
  if (i1 == 0 && i2 == 0) {
    d->indirection = 0;
    i32 wider = t1 > t2 ? t1 : t2;
    if (t1 != t2 && wider > kTypeUnsigned && wider < kTypeFirstStruct) {
      if (t2 == wider) {
        // The first branch converts its value on its own path.
        JumpRecord over = EmitJump(0, 0xC3, false);
        PatchJump(toEnd, CurrentCodeAddress());
        object first = MakeObject::FromParts(t1, 0, kLocPrimary, false);
        first.valueLoaded = true;
        ConvertObject(&first, wider, false, kConvClearHighByte);
        LoadPrimary(&first);
        toEnd = over;
      } else {
        ConvertObject(d, wider, false, kConvClearHighByte);
        LoadPrimary(d);
      }
    }
    d->type = wider;
  } else if (i2 == 0 || (zero2 && i1 != 0 && (i1 != i2 || t1 != t2))) {
    // A pointer and a 0 (or a null pointer of another type): the pointer's type.
    if (!zero2) ReportNoConversion();
    d->type = t1;
    d->indirection = i1;
    d->dims = dims1;
    d->calleePrototype = callee1;
  } else if (zero1 && (i1 != i2 || t1 != t2)) {
    // A 0 and a pointer: the pointer's type.
  } else if ((IsVoidPointer(t1, i1) && IsObjectPointer(i2)) || (IsVoidPointer(t2, i2) && IsObjectPointer(i1))) {
    // A pointer to void meets any pointer to an object: a pointer to void.
    d->type = kTypeVoid;
    d->indirection = kDerivePointer;
    d->dims = nullptr;
  } else if (PointerValueLevels(i1) != PointerValueLevels(i2) || t1 != t2) {
    ReportNoConversion();
  }
  // Either branch's array gives its address: the value is a pointer.
  AsPointerValue(d);
  d->lvalue = false;
  d->location = kLocPrimary;
  d->charCarryInH = d->charCarryInH || carry1;
  // Two paths meet here: the flags of the second one's comparison are not the value's.
  d->ForgetConditionState();
  PatchJump(toEnd, CurrentCodeAddress());
  ClearConditionState();
  NoteOtherOperation();
  return d;
}

namespace {
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/expression_binary",
                                               [] {
                                                 gParenDepth = 0;
                                                 gLastTopComparison = 0;
                                               });
}  // namespace

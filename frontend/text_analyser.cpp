/*
 * Describes an expression from its text alone: a recursive descent over the line at gSrcCursor
 * fills an object record with type, levels of indirection, location and value, and the steps are
 * arranged so that no code is wanted for it. AnalyseExpressionText enters at the comma level, and
 * each precedence level calls the next tighter one down to the unary and postfix levels, which
 * lead back up for parentheses, subscripts and arguments. The text is consumed on the way. The
 * levels share the cursor, gDeclState for type names, and gLiteralDims, whose lists the records
 * point into.
 */
#include "frontend/text_analyser.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand.h"
#include "frontend/address_constant.h"
#include "frontend/call_arguments.h"
#include "frontend/call_compiler.h"
#include "frontend/call_prototypes.h"
#include "frontend/declarations.h"
#include "frontend/front_end_state.h"
#include "frontend/literal_text.h"
#include "frontend/text_helpers.h"
#include "frontend/type_compare.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

namespace {

// Dimension lists of string literals, kept while descriptions refer to them.
std::deque<std::vector<i16>> gLiteralDims;

// Blanks are not skipped here, so callers do that first. A shorter operator also matches the start
// of a longer one ("<" at "<="), so the longer must be tried first.
bool At(const char* text) { return std::strncmp(gSrcCursor, text, std::strlen(text)) == 0; }

// Consumes the punctuator when it stands at the cursor.
bool TakePunct(const char* text) {
  if (!At(text)) return false;
  for (std::size_t i = std::strlen(text); i > 0; --i) ConsumeChar();
  return true;
}

void Expect(char c) {
  SkipBlanks();
  if (*gSrcCursor == c) {
    ConsumeChar();
  } else {
    // On a mismatch the cursor stays put, and the caller goes on with the character that was
    // found.
    ReportErrorHere(kMsgCharExpected, c);
  }
}

// The length of a compound assignment operator at the cursor, else 0.
int MeasureCompoundAssignment() {
  // "<=", ">=", "==" and "!=" give 0 and are left to the comparison levels. No entry is the start
  // of another, so their order does not matter.
  for (const char* op : {"<<=", ">>=", "%=", "&=", "*=", "+=", "-=", "/=", "^=", "|="}) {
    if (At(op)) return static_cast<int>(std::strlen(op));
  }
  return 0;
}

// "=" (not "==") or a compound assignment operator, consumed.
bool MatchAssignmentOperator(std::string* op) {
  int n = MeasureCompoundAssignment();
  if (n > 0) {
    // The trailing '=' is dropped, so "<<=" gives "<<". Plain "=" gives an empty op, which is how
    // AnalyseAssignment tells the two apart.
    op->assign(gSrcCursor, static_cast<std::size_t>(n - 1));
    // The copy ends after the operator's n characters. TakePunct measures its text up to the
    // terminating zero, so with the bare cursor it would match and consume the rest of the line.
    TakePunct(std::string(gSrcCursor, static_cast<std::size_t>(n)).c_str());
    return true;
  }
  if (*gSrcCursor == '=' && gSrcCursor[1] != '=') {
    op->clear();
    ConsumeChar();
    return true;
  }
  return false;
}

bool IsConstant(const object* o) { return o->location == kLocConstant; }
// The IsDirect test keeps out constants with a level of indirection, such as a string literal,
// which is also described at kLocConstant.
bool IsConstantZero(const object* o) { return IsConstant(o) && IsDirect(o) && o->value == 0; }

// Changes the description's type without code.
void ConvertDescription(object* o, i32 type, bool pointer) {
  // During the call the operand poses as a constant, so that ConvertObject has nothing to load or
  // convert in registers. The true location is put back afterwards.
  u8 location = o->location;
  o->location = kLocConstant;
  ConvertObject(o, type, pointer, 0);
  o->location = location;
}

void CheckNotVoid(const object* o) {
  if (o->type == kTypeVoid && IsDirect(o)) ReportErrorHere(kMsgVoidOperand);
}

void CheckAssignable(const object* o) {
  if (!o->lvalue && !o->ioi && !o->ioe) ReportErrorHere(kMsgNotAssignable);
}

object IntConstant(i32 v) { return MakeObject::InitConstant(kTypeInt, v); }

// Declared ahead because the grammar is circular: a parenthesised primary at the innermost level
// starts again at the comma level.
void ParseCommaExpr(object* r, int flag);
void ParseAssignExpr(object* r, int flag);
void ParseConditionalExpr(object* r);
void ParseUnaryExpr(object* r);
void ParsePostfixExpr(object* r, bool afterParenthesis);

using Level = void (*)(object*);

// A right operand into a scratch record; a larger type code becomes the
// result's.
void ParseRightOperand(Level level, object* r) {
  object scratch;
  level(&scratch);
  // The numeric order of the type codes decides here. Only the type is taken over; location, value
  // and indirection in r stay those of the left operand.
  if (scratch.type > r->type) r->type = scratch.type;
  SkipBlanks();
}

void ParseMultiplicativeExpr(object* r) {
  ParseUnaryExpr(r);
  for (;;) {
    SkipBlanks();
    // "*=", "/=" and "%=" end this level, so that ParseAssignExpr finds the operator whole after
    // the tighter levels have returned.
    if (MeasureCompoundAssignment() != 0 || (*gSrcCursor != '*' && *gSrcCursor != '/' && *gSrcCursor != '%')) return;
    ConsumeChar();
    ParseRightOperand(ParseUnaryExpr, r);
  }
}

void ParseAdditiveExpr(object* r) {
  ParseMultiplicativeExpr(r);
  for (;;) {
    SkipBlanks();
    if (MeasureCompoundAssignment() != 0 || (*gSrcCursor != '+' && *gSrcCursor != '-')) return;
    // "++", "--" and "->" are not additive operators. With a blank between, as in "a - -b", the
    // second sign is left to ParseUnaryExpr.
    if (gSrcCursor[1] == gSrcCursor[0] || (gSrcCursor[0] == '-' && gSrcCursor[1] == '>')) return;
    ConsumeChar();
    ParseRightOperand(ParseMultiplicativeExpr, r);
  }
}

void ParseShiftExpr(object* r) {
  ParseAdditiveExpr(r);
  for (;;) {
    SkipBlanks();
    if (MeasureCompoundAssignment() != 0 || !(TakePunct("<<") || TakePunct(">>"))) return;
    ParseRightOperand(ParseAdditiveExpr, r);
  }
}

// Comparisons keep the left side's description, type included.
void ParseRelationalExpr(object* r) {
  ParseShiftExpr(r);
  for (;;) {
    SkipBlanks();
    // ParseShiftExpr has already taken every plain shift, so a doubled sign here belongs to "<<="
    // or ">>=", which is the assignment level's.
    if ((*gSrcCursor != '<' && *gSrcCursor != '>') || gSrcCursor[1] == gSrcCursor[0]) return;
    // The two-character forms come first; otherwise "<" would match "<=" and leave the '=' behind.
    if (!(TakePunct("<=") || TakePunct(">=") || TakePunct("<") || TakePunct(">"))) return;
    object scratch;
    ParseShiftExpr(&scratch);
  }
}

void ParseEqualityExpr(object* r) {
  ParseRelationalExpr(r);
  for (;;) {
    SkipBlanks();
    if (!(TakePunct("==") || TakePunct("!="))) return;
    object scratch;
    ParseRelationalExpr(&scratch);
  }
}

// The index is the level in ParseBinaryLevel, loosest binding first. Levels 0 and 1 are treated as
// the logical operators there, so the order of this table must not change alone.
constexpr const char* kLevelOperators[] = {"||", "&&", "|", "^", "&"};

void ToTruth(object* o) {
  // A constant 7 becomes the int constant 1; an operand that is not constant keeps its
  // description.
  if (IsConstant(o)) *o = IntConstant(o->value != 0 ? 1 : 0);
}

void ParseBinaryLevel(object* r, int level) {
  // Past the last table entry the equality level takes over, so this bound must follow the length
  // of kLevelOperators.
  if (level > 4) {
    ParseEqualityExpr(r);
    return;
  }
  ParseBinaryLevel(r, level + 1);
  const char* s = kLevelOperators[level];
  bool taken = false;
  for (;;) {
    SkipBlanks();
    if (*gSrcCursor != s[0]) break;
    // A single '|' or '&' must not take half of "||" or "&&"; the doubled form is left for the
    // looser level that called this one.
    if (s[1] == 0 && PeekNextChar() == s[0]) break;
    if (MeasureCompoundAssignment() != 0) break;
    if (!TakePunct(s)) break;
    taken = true;
    if (level <= 1) ToTruth(r);
    object right;
    ParseBinaryLevel(&right, level + 1);
    CheckNotVoid(r);
    CheckNotVoid(&right);
    if (level <= 1) {
      ToTruth(&right);
      // In "0 && x" the left value 0 decides, and r stays the constant 0. In "1 && x", with x not
      // constant, nothing is decided yet and r takes over the description of x.
      bool leftDecides = IsConstant(r) && (level == 0 ? r->value != 0 : r->value == 0);
      bool bothConstant = IsConstant(r) && IsConstant(&right);
      if (!leftDecides && !bothConstant) *r = right;
    }
  }
  // Only an operator makes the result an int; an operand that merely passes through this level
  // keeps its own type.
  if (taken) r->type = kTypeInt;
}

void ParseConditionalExpr(object* r) {
  ParseBinaryLevel(r, 0);
  SkipBlanks();
  if (*gSrcCursor != '?') return;
  ConsumeChar();
  // The condition, the second and the third operand all go through r in turn. What is needed of
  // the second is therefore noted in z1, t1 and i1 before the third overwrites it; at the end r
  // has the third's location with the type and indirection settled below.
  ParseConditionalExpr(r);
  bool z1 = IsConstantZero(r);
  i32 t1 = r->type;
  u32 i1 = r->indirection;
  SkipBlanks();
  Expect(':');
  ParseConditionalExpr(r);
  bool z2 = IsConstantZero(r);
  i32 t2 = r->type;
  u32 i2 = r->indirection;
  i32 t = t1;
  u32 i = i1;
  // A constant zero fits a pointer on the other side: "c ? 0 : p" takes type and levels from p
  // here, and "c ? p : 0" keeps the t1 and i1 of p in the next branch. Two direct operands get the
  // larger type code.
  if (i2 != 0 && (i1 != i2 || t1 != t2)) {
    if (z1) {
      t = t2;
      i = i2;
    } else {
      ReportNoConversion();
    }
  } else if (i2 == 0 && i1 != 0) {
    if (!z2) ReportNoConversion();
  } else if (i1 == 0 && i2 == 0 && t1 != t2) {
    t = t1 > t2 ? t1 : t2;
  }
  r->type = t;
  r->indirection = i;
}

void AnalyseAssignment(object* left, const std::string& op, int flag) {
  object right;
  if (!op.empty()) {
    object scratch;
    ParseAssignExpr(&scratch, 1);
    // Of a compound assignment's right side only the type is carried on, in a fresh description
    // that stands for it.
    right = MakeObject::FromParts(scratch.type, 0, kLocConstant, false);
  } else {
    // The recursion groups assignments to the right. In "a = b = 5" the inner one runs with flag
    // 1, so its result is the description of b and not the constant 5.
    ParseAssignExpr(&right, 1);
  }
  if (IsTagType(left->type) && IsTagType(right.type) && IsDirect(left) && IsDirect(&right)) {
    // Structures are matched by their size, not by their tag. This path returns before
    // CheckAssignable, so a structure on the left is not tested for being an lvalue.
    if (GetTagSize(left->type) == GetTagSize(right.type)) {
      left->location = kLocPrimary;
      return;
    }
    ReportErrorHere(kMsgInvalidOperandTypes);
  }
  CheckAssignable(left);
  u8 l = left->location;
  bool storage = l == kLocGlobal || l == kLocFrame || l == kLocStatic || l == kLocExtern || l == kLocPrimary;
  // With flag 0, the outermost use, "x = 5" is described as the constant 5 converted to the type
  // of x. With flag 1 the description of x itself remains the result.
  if (flag == 0 && IsConstant(&right) && storage) {
    ConvertDescription(&right, left->type, !IsDirect(left));
    *left = right;
    return;
  }
  ConvertDescription(&right, left->type, !IsDirect(left));
  left->charInA = right.charInA;
}

void ParseAssignExpr(object* r, int flag) {
  r->checkDone = 0;
  ParseConditionalExpr(r);
  SkipBlanks();
  std::string op;
  if (MatchAssignmentOperator(&op)) AnalyseAssignment(r, op, flag);
}

void ParseCommaExpr(object* r, int flag) {
  gConditionDone = 0;
  gConditionInFlags = 0;
  for (;;) {
    // Every operand is read into the same record, so the last one's description is the result.
    // Argument lists call ParseAssignExpr directly, since this loop would swallow their commas.
    ParseAssignExpr(r, flag);
    SkipBlanks();
    if (*gSrcCursor != ',') return;
    ConsumeChar();
  }
}

void DereferenceOperand(object* r) {
  // The levels of indirection lie four bits apart with the outermost lowest: 1 is an array, 2 a
  // pointer, 3 a function. An array of pointers is 0x21, and the shift below leaves 0x2, a
  // pointer.
  u32 outer = OutermostKind(r);
  if (outer != 1 && outer != 2) {
    ReportErrorHere(kMsgNotAPointer);
    return;
  }
  // The list holds dimensions for array levels only, so a pointer level does not advance it.
  if (outer == 1 && r->dims != nullptr) ++r->dims;
  r->indirection >>= 4;
  r->addressConstant = 0;
  // An element that is itself an array, such as a[0] of a two-dimensional a, does not become
  // assignable by this step.
  if (OutermostKind(r) != 1) r->lvalue = true;
}

// A type name at the cursor after '(': a type word or a typedef name; 0 with
// the cursor back where it was.
i16 TryTypeName() {
  gDeclState.typedefSymbol = nullptr;
  i16 t = ParseTypeSpecifier();
  // A negative code also means that a type was read and counts as int; only 0 sends the text on to
  // the typedef lookup.
  if (t != 0) return t < 0 ? static_cast<i16>(kTypeInt) : t;
  char* start = gSrcCursor;
  i16 column = gSrcColumn;
  char name[40] = {};
  if (ReadIdentifier(name, 1) != 0) {
    SymbolEntry* s = LookupLocalThenGlobal(name, 0);
    if (s != nullptr && (s->kind == kStorageLocalTypedef || s->kind == kStorageTypedef)) {
      gDeclState.typedefSymbol = s;
      return static_cast<i16>(s->type);
    }
  }
  // The identifier was no type name, so it must be read again as an operand. Cursor and column
  // describe one position and go back together.
  gSrcCursor = start;
  gSrcColumn = column;
  return 0;
}

// The indirection of a declarator just parsed, an outer array made a pointer.
u32 DeclaredLevels() {
  u32 h = gDeclState.modifiers;
  // Only the lowest level changes: 0x21 becomes 0x22.
  if ((h & 3) == 1) h = (h & ~3u) | 2;
  return h;
}

void ApplyIncrement(object* r) {
  CheckAssignable(r);
  // The operand's type stays as it is; only a result that was described as pushed is now described
  // as being in the primary register.
  if (r->location == kLocPushed) r->location = kLocPrimary;
}

bool TakeIncrement() {
  SkipBlanks();
  return TakePunct("++") || TakePunct("--");
}

void AnalyseSizeof(object* r) {
  SkipBlanks();
  i32 size = 0;
  bool typed = false;
  if (*gSrcCursor == '(') {
    ConsumeChar();
    SkipBlanks();
    // A parenthesis may hold a type or an expression. TryTypeName leaves the cursor in place for
    // the latter, so the same text can then be parsed as an expression.
    i16 t = TryTypeName();
    if (t != 0) {
      ParseAbstractDeclarator(t);
      ComputeDeclSize(t);
      size = gDeclState.totalSize;
      typed = true;
      Expect(')');
    } else {
      // The operand is to be described, not evaluated, so the code address must be the same before
      // and after.
      ADDR24 before = CurrentCodeAddress();
      ParseCommaExpr(r, 0);
      if (!Addr24Equal(before, CurrentCodeAddress())) ReportTextHere(0, "Internal Error: code emitted during sizeof.");
      Expect(')');
    }
  } else {
    ParseUnaryExpr(r);
  }
  if (!typed) {
    CheckNotVoid(r);
    bool function = HasFixedAddress(r) && !IsDirect(r) && OutermostKind(r) != 2;
    if (!function && r->type != 11) size = SizeofOperand(r);
    // A direct void operand has had its message from CheckNotVoid, so void is left out here and is
    // not reported twice.
    if (size == 0 && r->type != kTypeVoid) ReportErrorHere(kMsgNoSize, GetObjectName(r));
  }
  SkipBlanks();
  *r = MakeObject::InitConstant(kTypeUnsigned, size);
}

void ParseUnaryExpr(object* r) {
  // Casts and sizeof parse their types through gDeclState, possibly in the middle of an enclosing
  // declaration. The copy goes back at the function's end, so a return added in between would lose
  // the outer declarator.
  DeclaratorState saved = gDeclState;
  SkipBlanks();
  if (MatchToken("waitfordone") || MatchToken("waitforfirstdone")) {
  } else if (MatchToken("sizeof")) {
    AnalyseSizeof(r);
  } else if (TakePunct("++") || TakePunct("--")) {
    // The doubled signs are tested before the single ones below; otherwise "++x" would be read as
    // two unary plus signs.
    ParseUnaryExpr(r);
    ApplyIncrement(r);
  } else if (*gSrcCursor == '!' || *gSrcCursor == '+' || *gSrcCursor == '-' || *gSrcCursor == '~') {
    char op = *gSrcCursor;
    ConsumeChar();
    ParseUnaryExpr(r);
    CheckNotVoid(r);
    if (op == '!') {
      // "!" gives a plain int even for a pointer; the other signs keep the operand's type and
      // levels.
      r->type = kTypeInt;
      r->indirection = 0;
    }
  } else if (*gSrcCursor == '&' && PeekNextChar() != '&') {
    ConsumeChar();
    ParseUnaryExpr(r);
    CheckNotVoid(r);
    bool structValue = IsStructType(r->type) && IsDirect(r);
    u32 outer = OutermostKind(r);
    // A direct structure, an array or a function has an address without being assignable; anything
    // else must pass the check.
    if (!structValue && outer != 1 && outer != 3) CheckAssignable(r);
    if (r->symbol == nullptr || r->location == kLocFrame || r->location == kLocPushed || r->location == kLocPrimary) {
      // Without a symbol, or in the frame or a register, the address is only known at run time and
      // is described as a pointer level: a local int goes from 0 to 0x2.
      r->indirection = (r->indirection << 4) | 2;
    } else if (outer == 1 && ((r->indirection >> 4) & 3) == 3) {
      // ParsePostfixExpr has already turned a function name into its address, 0x31. Taking the
      // address again adds no level but makes this one a pointer, 0x32.
      r->indirection = (r->indirection & ~3u) | 2;
    } else {
      const i16* dims = DimsUnderAddressLevel(r);
      if (dims == nullptr) dims = gLiteralDims.emplace_back(1, i16{1}).data();
      // A constant address is described as an array level with addressConstant set. An array level
      // needs a dimension list, hence the list holding a single 1 when none is found.
      r->indirection = (r->indirection << 4) | 1;
      r->dims = dims;
      r->addressConstant = 1;
    }
    r->lvalueMark = r->lvalue ? 1 : 0;
    // The address is a value and cannot be assigned to; whether its operand could be is kept in
    // lvalueMark.
    r->lvalue = false;
  } else if (*gSrcCursor == '(') {
    ConsumeChar();
    SkipBlanks();
    gDeclState.typedefSymbol = nullptr;
    i16 t = TryTypeName();
    if (t != 0) {
      ParseAbstractDeclarator(t);
      Expect(')');
      u32 h = DeclaredLevels();
      // The copy holds this cast's declarator while the operand, which may contain casts of its
      // own, is parsed.
      const DeclaratorState castDeclarator = gDeclState;
      ParseUnaryExpr(r);
      CheckNotVoid(r);
      ConvertDescription(r, t, h != 0);
      if (t == kTypeVoid && h == 0) {
        r->type = kTypeVoid;
        r->indirection = 0;
      } else if ((h & 3) == 2 && OutermostKind(r) == 1) {
        // An address of array kind stays a constant address under a pointer cast: for "(char
        // *)buf" with an array buf, h is 0x2 and the result is 0x1 with its own dimensions.
        r->indirection = (h & ~3u) | 1;
        r->dims = DimsOfCastAddress(castDeclarator.dims, castDeclarator.dimCount);
        r->addressConstant = 1;
      } else {
        r->indirection = h;
      }
      r->type = t;
    } else {
      // The '(' has been consumed to look for a type name; true tells ParsePostfixExpr to start
      // inside the parenthesis.
      ParsePostfixExpr(r, true);
      if (TakeIncrement()) ApplyIncrement(r);
    }
  } else if (*gSrcCursor == '*') {
    ConsumeChar();
    ParseUnaryExpr(r);
    CheckNotVoid(r);
    DereferenceOperand(r);
  } else {
    ParsePostfixExpr(r, false);
    if (TakeIncrement()) ApplyIncrement(r);
  }
  gDeclState = saved;
}

// The arguments of a call, analysed in the rewritten order without code.
void ParseCallArguments(object* callee) {
  // Calls inside the arguments use the same counter, so the outer call's count is put back at the
  // end.
  i16 savedCount = gArgCount;
  bool named = callee->location == kLocGlobal || callee->location == kLocStatic || callee->location == kLocExtern;
  if (!named && IsStructType(callee->type) && (callee->indirection >> 4) == 0)
    ReportErrorHere(kMsgStructResultThroughPointer);
  {
    ReverseFunctionArguments reversed;
    if (reversed.active()) {
      Prototype prototype;
      bool has = callee->location != kLocPushed && ReadPrototype(callee->symbol, &prototype);
      i16 n = static_cast<i16>(prototype.parameters.size());
      if (has && gArgCount > n && !prototype.variadic) {
        if (gCfgTcprot != 0) ReportSeriousWarningHere(kMsgTooManyArguments);
        // With the prototype dropped, CheckTooFewArguments is told at the list's end that there is
        // none to compare with.
        has = false;
      } else if (has && gArgCount < n && gCfgTcprot != 0) {
        ReportTrivialWarningHere(kMsgTooFewArguments);
      }
      i16 read = 0;
      for (;;) {
        SkipBlanks();
        // A ';' or the end of the line also stops the loop, so a missing ')' is reported below
        // instead of running on into the text that follows.
        if (*gSrcCursor == ')' || *gSrcCursor == ';' || *gSrcCursor == 0) break;
        ++read;
        object scratch;
        // The arguments are parsed for their errors and to move the cursor; their descriptions are
        // dropped. The assignment level stops at a comma, which here separates arguments.
        ParseAssignExpr(&scratch, 1);
        SkipBlanks();
        if (*gSrcCursor != ',') {
          CheckTooFewArguments(has, read, n);
          break;
        }
        ConsumeChar();
      }
      if (*gSrcCursor != ')') ReportExpectedWord(")");
    }
  }
  if (!named && callee->location != kLocPushed && callee->location != kLocPrimary) ReportErrorHere(kMsgNotCallable);
  gArgCount = savedCount;
}

bool ReadMember(object* r, const char* name) {
  // The structure's type is part of the symbol name looked up, so equal member names in different
  // structures stay apart. Local symbols come before global ones.
  std::string decorated = DecoratedLocalName(name, r->type);
  SymbolEntry* m = LookupSymbol(decorated.c_str(), 1, &gLocalSymTable);
  if (m == nullptr) m = LookupSymbol(decorated.c_str(), 1, &gGlobalSymTable);
  // Nothing in r has been changed yet, so the caller can report the missing member with the record
  // intact.
  if (m == nullptr) return false;
  object member = MakeObject::FromSymbol(m);
  bool throughRegister = r->location == kLocPrimary && (r->lvalue || OutermostKind(r) == 2);
  // Outside the register case the members' values add up: with 4 for a and 2 for b, "s.a.b" adds 6
  // to the value of s. Symbol and location remain those of the structure.
  if (!throughRegister) r->value += m->value;
  r->type = member.type;
  r->indirection = member.indirection;
  r->dims = member.dims;
  r->storageKind = member.storageKind;
  r->addressConstant = 0;
  // A member that is an array or a function cannot be assigned to as a whole.
  r->lvalue = OutermostKind(r) != 1 && OutermostKind(r) != 3;
  r->frontEndMark = member.frontEndMark;
  return true;
}

void ParsePostfixExpr(object* r, bool afterParenthesis) {
  {
    // The primary.
    SkipBlanks();
    if (afterParenthesis || *gSrcCursor == '(') {
      if (!afterParenthesis) ConsumeChar();
      // Flag 1 keeps an assignment in parentheses described by its left side, not by the constant
      // assigned.
      ParseCommaExpr(r, 1);
      Expect(')');
    } else {
      char name[40] = {};
      if (ReadIdentifier(name, 1) != 0) {
        SymbolEntry* s = LookupSymbol(name, 0, &gLocalSymTable);
        if (s == nullptr) s = LookupSymbol(name, 0, &gGlobalSymTable);
        SkipBlanks();
        if (s == nullptr && *gSrcCursor != '(') {
          ReportErrorHere(kMsgUndeclaredName, name);
          *r = MakeObject::InitConstant(kTypeUnsigned, 0);
          gNoBracketCheck = 0;
          return;
        }
        if (s == nullptr) {
          // An unknown name before '(' is declared as a function returning int: level 3 with type
          // int, which the call below shifts down to a plain int.
          s = DeclareSymbol(name, 3, kTypeInt, 0, kSymExtern, nullptr, 0);
          if (s == nullptr) return;
        }
        if (s->kind == kSymLocalEnumConst || s->kind == kSymGlobalEnumConst) {
          *r = IntConstant(s->value);
          gNoBracketCheck = 0;
          return;
        }
        u8 kind = s->kind;
        if (kind != kSymGlobal && kind != kSymExtern && kind != kSymAuto && kind != 3 && kind != 4 && kind != 5) {
          ReportErrorHere(kMsgInvalidOperandTypes);
          *r = MakeObject::InitConstant(kTypeUnsigned, 0);
          return;
        }
        *r = MakeObject::FromSymbol(s);
        if (kind >= 3 && kind <= 5) r->location = kLocStatic;
      } else if (*gSrcCursor == '"') {
        std::string text;
        ReadStringLiteral(&text);
        // The dimension counts the terminating zero, so "abc" gets 4. Adding at the end of a deque
        // leaves the earlier lists in place, so pointers to them in other records stay valid.
        gLiteralDims.push_back({static_cast<i16>(text.size() + 1)});
        r->Init(kLocConstant, kTypeChar, 1, gStringLiteralSymbol, 0, gLiteralDims.back().data(), 0, 0);
      } else if (*gSrcCursor == '\'') {
        ConsumeChar();
        i16 c = ReadLiteralChar();
        if (*gSrcCursor == '\'') ConsumeChar();
        *r = IntConstant(c);
      } else if (std::isdigit(static_cast<unsigned char>(*gSrcCursor)) || (*gSrcCursor == '.' && std::isdigit(static_cast<unsigned char>(gSrcCursor[1])))) {
        char* end = nullptr;
        bool decimal = gSrcCursor[0] != '0' || gSrcCursor[1] == 0 || !std::isalnum(static_cast<unsigned char>(gSrcCursor[1]));
        unsigned long long v = std::strtoull(gSrcCursor, &end, 0);
        // strtoull stops at the point or the exponent; for ".5" it converts nothing and leaves end
        // on the point. strtod then finds the true end of the number.
        bool isFloat = *end == '.' || *end == 'e' || *end == 'E';
        if (isFloat) std::strtod(gSrcCursor, &end);
        bool l = false, u = false;
        while (*end == 'l' || *end == 'L' || *end == 'u' || *end == 'U' || *end == 'f' || *end == 'F') {
          l |= *end == 'l' || *end == 'L';
          u |= *end == 'u' || *end == 'U';
          ++end;
        }
        while (gSrcCursor < end) ConsumeChar();
        i32 type = kTypeInt;
        if (isFloat) {
          type = kTypeFloat;
        } else if (u) {
          type = l || v > 0xFFFF ? kTypeUnsignedLong : kTypeUnsigned;
        } else if (l || v > 0xFFFF || (decimal && v > 0x7FFF)) {
          type = v > 0x7FFFFFFF ? kTypeUnsignedLong : kTypeLong;
        } else if (v > 0x7FFF) {
          type = kTypeUnsigned;
        }
        *r = MakeObject::InitConstant(type, static_cast<i32>(v));
      } else {
        ReportErrorHere(kMsgMisplacedOperand);
        *r = IntConstant(0);
        // The constant 0 takes the operand's place, and an identifier at the cursor is passed, so
        // that parsing can go on.
        SkipIdentifier();
      }
    }
    gNoBracketCheck = 0;
  }
  for (;;) {
    SkipBlanks();
    char c = *gSrcCursor;
    if (c == '(') {
      ConsumeChar();
      // A pointer to a function can be called without '*': 0x32 is reduced to 0x3 before the test
      // for a function.
      if (OutermostKind(r) == 2 && ((r->indirection >> 4) & 3) == 3) DereferenceOperand(r);
      if (OutermostKind(r) != 3) {
        ReportErrorHere(kMsgNotAFunction);
        // The list is passed over, so that the text after it is read as such.
        ReverseFunctionArguments passed;
      } else {
        ParseCallArguments(r);
      }
      // Dropping the function level leaves the description of the returned value. A structure
      // returned by value is described as pushed, other results as in the primary register.
      r->indirection >>= 4;
      r->location = !IsStructType(r->type) || !IsDirect(r) ? kLocPrimary : kLocPushed;
      r->lvalue = false;
      continue;
    }
    // A function name not followed by '(' takes no subscript or member; it leaves the loop to be
    // turned into an address below.
    if (OutermostKind(r) == 3) break;
    if (c == '[') {
      ConsumeChar();
      u32 outer = OutermostKind(r);
      if (outer != 1 && outer != 2) {
        const char* name = GetObjectName(r);
        ReportErrorHere(kMsgNotSubscriptable, name != nullptr && *name != 0 ? name : "unknown",
                        DescribeDeclType(r->indirection, static_cast<i16>(r->type)).c_str());
      }
      object index;
      // The index has a record of its own, so r still describes the array or pointer when it is
      // dereferenced.
      ParseCommaExpr(&index, 0);
      DereferenceOperand(r);
      Expect(']');
      continue;
    }
    bool arrow = c == '-' && gSrcCursor[1] == '>';
    if (arrow || c == '.') {
      bool ok = arrow ? (OutermostKind(r) == 1 || OutermostKind(r) == 2) : (IsStructType(r->type) && IsDirect(r));
      TakePunct(arrow ? "->" : ".");
      char name[40] = {};
      SkipBlanks();
      // The name is read before ok is looked at, so it is consumed even when the left side has no
      // members.
      ok = ReadIdentifier(name, 1) != 0 && ok;
      // "p->m" is handled as "(*p).m": one level is removed, then the member is looked up as after
      // a '.'.
      if (arrow && ok) DereferenceOperand(r);
      if (!ok || !ReadMember(r, name)) {
        ReportErrorHere(kMsgNoSuchMember);
        SkipIdentifier();
      }
      continue;
    }
    break;
  }
  // A function designator: its address.
  if (OutermostKind(r) == 3) {
    // The name goes from 0x3 to 0x31, an array level over the function with a dimension of 1. The
    // '&' branch of ParseUnaryExpr relies on this form.
    r->indirection = (r->indirection << 4) | 1;
    gLiteralDims.push_back({1});
    r->dims = gLiteralDims.back().data();
  }
}

}  // namespace

void TextExpressionAnalyser::AnalyseExpressionText(object* out) {
  // With gReverseDepth above zero an outer analysis may still hold pointers into the lists, so
  // only an outermost one clears them. Dimension pointers from an earlier analysis must not be
  // used after that.
  if (gReverseDepth == 0) gLiteralDims.clear();
  ParseCommaExpr(out, 0);
}

namespace {
// The lists of the last analysis would otherwise stay until the next outermost one.
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/text_analyser",
                                               [] { gLiteralDims.clear(); });
}  // namespace

// Declarators: pointers, names, nested declarators, array dimensions and
// function suffixes, gathered into the modifier word of gDeclState, and the
// sizes they give.
#include <algorithm>
#include <cstring>
#include <string>

#include "frontend/call_prototypes.h"
#include "frontend/declarations.h"
#include "frontend/front_end_state.h"
#include "frontend/nesting_limit.h"
#include "frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

namespace {

constexpr i32 kMaxCount = 0x7FFF;

// A declarator keeps no more derivations or dimensions than these; it
// reports by how many the text gave.
constexpr int kKeptDerivations = 8;
static_assert(kKeptDerivations >= kMaxDerivations && kKeptDerivations >= kMaxDims - 1);

// The leading items of a list, with the count of all it was given.
template <class T>
struct LeadingItems {
  T items[kKeptDerivations] = {};
  int count = 0;

  void Push(T item) {
    if (count < kKeptDerivations) items[count] = item;
    ++count;
  }
  bool Empty() const { return count == 0; }
};

// The derivations of one declarator, nearest to the name first, with the
// array dimensions in the same order.
struct Derivations {
  LeadingItems<u8> kinds;  // nibbles: kind | const bit
  LeadingItems<i16> dims;
  char name[kMaxIdentifierBytes + 1] = {};
  bool function = false;  // the nearest suffix is a parameter list
  i16 functionResult = 0;
  // The parameter list of the function reached through a pointer nearest to
  // the name (KeepCalleePrototype), 0 when it gave none.
  u32 prototype = 0;
  bool listInside = false;  // that list stands inside parentheses, passed over
};

void ReadDeclarator(Derivations* d, bool abstract);
i16 FinishDeclarator(const Derivations& d, i16 type);
void StartDeclarator();

// Passes over the parameter list of a function type reached through a
// pointer or array ("int (*fp)(int, char*)"): it declares no parameters.
// The cursor stands after the '('; it ends after the matching ')'.
void SkipParameterTypes() {
  int depth = 1;
  while (depth > 0) {
    SkipBlanks();
    char c = *gSrcCursor;
    if (c == 0 || c == ';' || c == '{') {
      ReportErrorHere(kMsgDeclParenExpected);
      return;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    ConsumeChar();
  }
}

// One parameter of a function type reached through a pointer: false when
// no type word starts it. A function or an array is passed as a pointer, and
// a void alone names no parameter.
bool ReadParameterType(Prototype* prototype) {
  while (MatchToken("register") || MatchToken("const")) SkipBlanks();
  gDeclState.typedefSymbol = nullptr;
  gDecl.baseQualifier = 0;
  i16 type = ParseTypeSpecifier();
  if (type == 0) type = ReadTypedefName();
  if (type == 0) return false;
  if (type < 0) type = kTypeInt;
  StartDeclarator();
  Derivations d;
  ReadDeclarator(&d, false);
  // A named function's list ("int g(long)") is left for a definition to read.
  if (d.function && d.functionResult == 2) SkipParameterTypes();
  FinishDeclarator(d, type);
  u32 m = gDeclState.modifiers;
  if (NearestDerivation(m) == kDeriveArray) m = (m & ~3u) | kDerivePointer;
  if (NearestDerivation(m) == kDeriveFunction) m = (m << 4) | kDerivePointer;
  if (!(type == kTypeVoid && m == 0)) prototype->parameters.push_back(ParameterOf(type, m));
  return true;
}

// The parameter types of a function reached through a pointer ("long
// (*fp)(long, int)"), the cursor after the '(' of a list that is not empty:
// the number of their prototype, 0 for a list that gives no types. The
// declarator being read is kept; the cursor ends after the matching ')'.
u32 ReadParameterTypes() {
  const DeclaratorState outer = gDeclState;
  const u32 outerQualifier = gDecl.baseQualifier;
  const u16 outerFunctionLine = gDecl.functionLine;
  Prototype prototype;
  bool typed = true;
  for (;;) {
    SkipBlanks();
    if (MatchToken("...")) {
      prototype.variadic = true;
      SkipBlanks();
    } else if (!ReadParameterType(&prototype)) {
      typed = false;
    } else {
      SkipBlanks();
      if (TakeChar(',')) continue;
    }
    if (typed && TakeChar(')')) break;
    typed = false;
    SkipParameterTypes();
    break;
  }
  gDeclState = outer;
  gDecl.baseQualifier = outerQualifier;
  gDecl.functionLine = outerFunctionLine;
  return typed ? KeepCalleePrototype(prototype) : 0;
}

// A parameter list that stands inside a nested declarator, the cursor at
// it: passed over. A named declarator keeps where it stands for the function
// compiler; its ')' is then matched to its '(' when the list is read.
void PassInnerParameterList(bool abstract) {
  if (abstract) {
    SkipParameterTypes();
    return;
  }
  InnerParameterList& list = gDecl.innerParameters;
  list.present = true;
  list.list = {gSrcCursor, gSrcColumn};
  list.line = gCurrentLineCount;
  ScopedValue noCheck(gNoBracketCheck, u8{1});
  SkipParameterTypes();
}

// Reads '[' dimensions and a '(' suffix after a name or nested declarator,
// adding them to the derivations.
// typeOnly: the suffix belongs to the type a nested declarator derives from,
// so a parameter list there declares nothing.
void ReadSuffixes(Derivations* d, bool typeOnly) {
  LeadingItems<i16> written;
  for (;;) {
    SkipBlanks();
    if (*gSrcCursor != '[') break;
    ConsumeChar();
    SkipBlanks();
    i16 dim = 0;
    if (*gSrcCursor != ']') {
      i32 value = FrontEnd().EvalConstLong();
      if (value < 0) {
        // Said, and taken as one element: no error follows from its size.
        ReportErrorHere(kMsgDimensionNegative, static_cast<int>(value));
        value = 1;
      } else if (value > kMaxCount) {
        ReportErrorHere(kMsgDimensionTooLarge, kMaxCount);
        value = kMaxCount;
      }
      dim = static_cast<i16>(value);
    }
    if (!TakeChar(']')) ReportErrorHere(kMsgDeclBracketExpected);
    written.Push(dim);
  }
  bool cofunc = CofuncField(gUnit.declFuncFlags) == 0x3F;
  SkipBlanks();
  if (*gSrcCursor == '(') {
    ConsumeChar();
    if (!written.Empty()) {
      if (cofunc) {
        SetCofuncField(gUnit.declFuncFlags, static_cast<u8>(written.items[0] & 0x3F));
      } else {
        ReportErrorHere(kMsgArrayOfFunctions);
      }
    } else if (cofunc) {
      SetCofuncField(gUnit.declFuncFlags, 1);
    }
    d->kinds.Push(kDeriveFunction);
    d->function = true;
    SkipBlanks();
    if (*gSrcCursor == ')') {
      ConsumeChar();
      d->functionResult = 1;
    } else if (typeOnly) {
      // A function nearer to the name keeps its own list.
      const u32 list = ReadParameterTypes();
      if (d->prototype == 0) d->prototype = list;
      d->functionResult = 1;
    } else {
      d->functionResult = 2;
    }
    return;
  }
  if (cofunc) return;  // a cofunction's brackets count instances, not arrays
  for (int i = 0; i < written.count; ++i) {
    d->kinds.Push(kDeriveArray);
    d->dims.Push(i < kKeptDerivations ? written.items[i] : i16{0});
  }
}

// Declarators nested in parentheses: far more than any derivation limit
// allows, but bounded, so that the recursion cannot exhaust the host's stack.
constexpr int kMaxDeclaratorNesting = 256;
int gDeclaratorNesting = 0;
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/declarator",
                                            [] { gDeclaratorNesting = 0; });

// One declarator level: '*'s, a name or a nested declarator, suffixes.
void ReadDeclarator(Derivations* d, bool abstract) {
  NestingLimit nesting(gDeclaratorNesting, kMaxDeclaratorNesting, kMsgDeclaratorsTooDeep);
  // The pointers come last, the newest first: only the newest ones can be kept.
  u8 pointers[kKeptDerivations] = {};
  int pointerCount = 0;
  for (;;) {
    SkipBlanks();
    if (*gSrcCursor != '*') break;
    ConsumeChar();
    SkipBlanks();
    u8 kind = kDerivePointer;
    if (MatchToken("const")) kind = static_cast<u8>(kind | 4);
    pointers[pointerCount % kKeptDerivations] = kind;
    ++pointerCount;
  }
  SkipBlanks();
  char name[kMaxIdentifierBytes + 1] = {};
  Derivations inner;
  bool nested = false;
  if (!abstract && IsIdentStart(*gSrcCursor) && ReadIdentifier(name, 1) != 0) {
    std::memcpy(d->name, name, sizeof name);
  } else if (*gSrcCursor == '(' && (abstract ? (PeekNextChar() == '*' || PeekNextChar() == '(') : true)) {
    // "(" starts a nested declarator unless it opens a parameter list (a
    // function declarator without a name).
    ConsumeChar();
    nested = true;
    ReadDeclarator(&inner, abstract);
    // A function's parameter list before the ')' ("(*f(int a))(char)").
    if (inner.function && inner.functionResult == 2 && !inner.listInside) {
      PassInnerParameterList(abstract);
      inner.listInside = true;
    }
    if (!TakeChar(')')) ReportErrorHere(kMsgDeclParenExpected);
    std::memcpy(d->name, inner.name, sizeof inner.name);
    d->kinds = inner.kinds;
    d->dims = inner.dims;
    d->prototype = inner.prototype;
  }
  if (!nested || !inner.function || inner.functionResult == 1 || inner.listInside)
    ReadSuffixes(d, nested && !inner.kinds.Empty());
  if (nested && inner.listInside) {
    // The function declared is the inner one; the suffixes after the
    // parentheses describe what it returns.
    d->function = true;
    d->functionResult = 2;
    d->listInside = true;
  } else if (nested && inner.function && !d->function) {
    d->function = inner.function;
    d->functionResult = inner.functionResult;
  }
  // Once as many as are kept are in, the older pointers only count.
  for (int i = pointerCount; i-- > 0;) d->kinds.Push(pointers[i % kKeptDerivations]);
}

i16 FinishDeclarator(const Derivations& d, i16 type) {
  DeclaratorState& s = gDeclState;
  u32 base = s.modifiers;  // the base const and a typedef's derivations
  // The declarator's dimensions, then the typedef's.
  const int typedefDims = s.typedefSymbol != nullptr ? static_cast<int>(s.typedefSymbol->dims.size()) : 0;
  int dimCount = d.dims.count + typedefDims;
  int levels = 0;
  for (u32 m = base >> 4; m != 0; m >>= 4) ++levels;
  if ((base & 3) != 0) ++levels;
  int kindCount = d.kinds.count;
  if (levels + kindCount > kMaxDerivations) {
    // The declarator keeps the derivations that fit.
    ReportErrorHere(kMsgTooManyDerivations);
    kindCount = std::max(0, kMaxDerivations - levels);
  }
  u32 m = base;
  for (int i = kindCount; i-- > 0;) {
    u32 nibble = d.kinds.items[i];
    // An array of a const base is const too.
    if ((nibble & 3) == kDeriveArray) nibble |= (m & 4);
    m = (m << 4) | nibble;
  }
  s.modifiers = m;
  if (dimCount > kMaxDims - 1) {
    ReportErrorHere(kMsgTooManyDimensions, kMaxDims - 1);
    dimCount = kMaxDims - 1;
  }
  std::memset(s.dims, 0, sizeof s.dims);
  for (int i = 0; i < dimCount; ++i)
    s.dims[i] = i < d.dims.count ? d.dims.items[i] : s.typedefSymbol->dims[static_cast<size_t>(i - d.dims.count)];
  s.dimCount = static_cast<i16>(dimCount);
  CopyInto(s.name, sizeof s.name, d.name);
  s.type = type;
  s.calleePrototype = d.prototype;
  if (s.calleePrototype == 0 && s.typedefSymbol != nullptr) s.calleePrototype = s.typedefSymbol->calleePrototype;
  if (CofuncField(gUnit.declFuncFlags) == 0x3F && d.function) SetCofuncField(gUnit.declFuncFlags, 1);
  ComputeDeclSize(type);
  if (d.name[0] == '\0' || !d.function || NearestDerivation(m) != kDeriveFunction) return 0;
  if (IsConstObject(gDecl.baseQualifier)) ReportErrorHere(kMsgConstNotAllowed);
  gDecl.functionLine = GetSourceLine();
  if (d.listInside) {
    InnerParameterList& list = gDecl.innerParameters;
    if (list.line != gCurrentLineCount) {
      // The list is in a line already passed: read as no list.
      ReportErrorHere(kMsgDeclParenExpected);
      list = InnerParameterList{};
      return 1;
    }
    list.end = {gSrcCursor, gSrcColumn};
  }
  return d.functionResult;
}

// Starts a declarator from the base qualifier and the typedef in use.
void StartDeclarator() {
  gDeclState.modifiers = gDecl.baseQualifier & 4;
  if (gDeclState.typedefSymbol != nullptr)
    gDeclState.modifiers = static_cast<u32>(gDeclState.typedefSymbol->modifiers) | (gDecl.baseQualifier & 4);
  gDeclState.name[0] = 0;
  gDeclState.dimCount = 0;
}

}  // namespace

void ComputeDeclSize(i16 type) {
  DeclaratorState& s = gDeclState;
  i32 count = 1;
  int dim = 0;
  i16 element = TypeSize(type);
  for (u32 m = s.modifiers;; m >>= 4) {
    u32 kind = m & 3;
    if (kind == kDeriveArray) {
      i32 next = count * (dim < s.dimCount ? s.dims[dim] : 0);
      ++dim;
      if (next > kMaxCount) {
        ReportErrorHere(kMsgArrayTooLarge, kMaxCount);
        count = kMaxCount;
        break;
      }
      count = next;
      continue;
    }
    if (kind == kDerivePointer || kind == kDeriveFunction) element = 2;
    break;
  }
  s.elementSize = element;
  s.totalSize = static_cast<i16>(std::min<i32>(count * element, kMaxCount));
}

i16 ParseTypeDeclarator(i16 type, i16 fresh) {
  if (gDecl.nestedDeclarator) {
    ReportErrorHere(kMsgTooManyDerivations);
    gDeclState.totalSize = static_cast<i16>(gDeclState.totalSize * gDeclState.elementSize);
    return 0;
  }
  ScopedValue guard(gDecl.nestedDeclarator, true);
  gDecl.innerParameters = InnerParameterList{};
  if (fresh != 0) StartDeclarator();
  Derivations d;
  ReadDeclarator(&d, false);
  return FinishDeclarator(d, type);
}

i16 ParseAbstractDeclarator(i16 type) {
  StartDeclarator();
  Derivations d;
  ReadDeclarator(&d, true);
  i16 result = FinishDeclarator(d, type);
  gDecl.nestedDeclarator = false;
  return result;
}

DeclaratorParameterList::DeclaratorParameterList() : inner_(gDecl.innerParameters) {
  gDecl.innerParameters = InnerParameterList{};
  if (!inner_.present) return;
  gSrcCursor = inner_.list.cursor;
  gSrcColumn = inner_.list.column;
}

void DeclaratorParameterList::End() {
  if (!inner_.present) return;
  gSrcCursor = inner_.end.cursor;
  gSrcColumn = inner_.end.column;
}

std::string DescribeDeclType(u32 modifiers, i16 type) {
  static const char* const kBase[] = {"null", "char", "int", "unsigned int", "long", "unsigned long", "type 6", "float",
                                      "type 8", "type 9", "type 10", "label", "void"};
  std::string base = type >= 0 && type <= 12 ? kBase[type] : type >= 16 ? "struct" : "type";
  std::string levels;
  for (u32 m = modifiers; (m & 3) != 0; m >>= 4) {
    u32 kind = m & 3;
    if (kind == kDeriveArray) levels = "[]" + levels;
    if (kind == kDerivePointer) levels = "*" + levels;
    if (kind == kDeriveFunction) levels = "()" + levels;
  }
  return base + levels;
}

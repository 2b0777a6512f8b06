#include "frontend/declarations.h"

#include <algorithm>
#include <cstring>

#include "codegen/code_cache_select.h"
#include "codegen/compile_modes.h"
#include "frontend/front_end_parts.h"
#include "codegen/emit_helpers.h"
#include "frontend/front_end_state.h"
#include "frontend/initializers.h"
#include "frontend/text_helpers.h"
#include "frontend/unit_loop.h"
#include "frontend/xdata.h"
#include "compcore/input/char_class.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "image/build_flags.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "image/map_file.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"

namespace {

// The most bytes of automatic variables in one frame: below the 16-bit signed
// offset limit by room for the saved registers, the return address and the
// parameters above them.
constexpr i32 kMaxLocalsBytes = 0x7FFF - 0x100;

bool InFunction(i16 topLevel) { return topLevel == 0; }

// Modifier words of a declaration, in the order they are tested. Returns
// false when none stands at the cursor.
bool ReadModifierWord(i16 topLevel, i16* storage) {
  u8* f = gUnit.declFuncFlags;
  bool cofunc = CofuncField(f) == 0x3F;
  if (MatchToken("Typed")) {
    f[0] |= kFlag0Typed;
  } else if (MatchToken("firsttime")) {
    f[0] |= kFlag0FirstTime;
  } else if (MatchToken("debug")) {
    SetDebugMode(f, 1);
  } else if (MatchToken("nodebug")) {
    SetDebugMode(f, 0);
  } else if (MatchToken("step") || MatchToken("rst")) {
    f[0] |= kFlag0Step;
  } else if (MatchToken("nostep") || MatchToken("norst")) {
    f[0] = static_cast<u8>(f[0] & ~kFlag0Step);
  } else if (MatchToken("useix")) {
    f[1] |= kFlag1UseIx;
  } else if (MatchToken("nouseix")) {
    if (cofunc) {
      ReportTrivialWarningHere(kMsgNouseixCofunc);
    } else {
      f[1] = static_cast<u8>(f[1] & ~kFlag1UseIx);
    }
  } else if (MatchToken("interrupt")) {
    SkipBlanks();
    u8 kind = 2;
    if (MatchToken("reti")) {
      kind = 1;
    } else if (MatchToken("retn")) {
      // retn exists on the Z180 only; on the Quendle the word is left.
      if (gTargetCpuKind == CpuKind::Z180) {
        kind = 3;
      } else {
        gSrcCursor -= 4;
        gSrcColumn = static_cast<i16>(gSrcColumn - 4);
      }
    } else if (MatchToken("ret")) {
      kind = 2;
    }
    f[1] = static_cast<u8>((f[1] & ~kFlag1Interrupt) | kind);
  } else if (MatchToken("cofunc")) {
    SetCofuncField(f, 0x3F);
    f[1] |= kFlag1UseIx;
  } else if (MatchToken("scofunc")) {
    SetCofuncField(f, 0x3F);
    f[1] |= kFlag1UseIx;
    f[2] |= kFlag2Scofunc;
  } else if (MatchToken("speed")) {
    f[1] = static_cast<u8>(f[1] & ~kFlag1Size);
  } else if (MatchToken("size")) {
    f[1] |= kFlag1Size;
  } else if (ParsePlacementModifier()) {
  } else if (MatchToken("volatile")) {
  } else if (MatchToken("shared")) {
    gDecl.sharedProtected = 1;
  } else if (MatchToken("protected")) {
    gDecl.sharedProtected = 2;
  } else if (MatchToken("extern")) {
    *storage = kStorageExtern;
  } else if (MatchToken("typedef")) {
    *storage = InFunction(topLevel) ? kStorageLocalTypedef : kStorageTypedef;
  } else if (MatchToken("static")) {
    *storage = InFunction(topLevel) ? kStorageLocalStatic : kStorageFileStatic;
  } else if (MatchToken("const")) {
    gDecl.baseQualifier |= 4;
  } else if (MatchToken("register")) {
    if (InFunction(topLevel)) {
      *storage = kStorageRegister;
    } else {
      ReportErrorHere(kMsgRegisterAtTopLevel);
    }
  } else if (MatchToken("auto")) {
    if (InFunction(topLevel)) {
      *storage = kStorageAuto;
    } else {
      ReportErrorHere(kMsgAutoAtTopLevel);
    }
  } else {
    return false;
  }
  SkipBlanks();
  return true;
}

bool IsTypedefSymbol(const SymbolEntry* e) {
  return e != nullptr && (e->kind == kSymGlobalTypedef || e->kind == kSymLocalTypedef);
}

}  // namespace

// The mark is bits 2-3 of the flag word.
void MarkSharedProtected(SymbolEntry* e) {
  if (e == nullptr || gDecl.sharedProtected == 0) return;
  NoteSymbolChange(e);
  e->flagWord = static_cast<u16>((e->flagWord & ~0x0Cu) | ((gDecl.sharedProtected & 3) << 2));
}

// A typedef name at the cursor: its type, with its derivations in the base
// qualifier; 0 with the cursor back where it was.
i16 ReadTypedefName() {
  SkipBlanks();
  char* cursor = gSrcCursor;
  i16 column = gSrcColumn;
  char name[kMaxIdentifierBytes + 1];
  if (IsIdentStart(*gSrcCursor) && ReadIdentifier(name, 0) != 0) {
    SymbolEntry* e = LookupLocalThenGlobal(name, 0);
    if (IsTypedefSymbol(e)) {
      gDeclState.typedefSymbol = e;
      gDecl.baseQualifier |= static_cast<u32>(e->modifiers);
      return static_cast<i16>(e->type);
    }
  }
  gSrcCursor = cursor;
  gSrcColumn = column;
  return 0;
}

namespace {

// Passes a parameter list that is not compiled here (a function declarator
// inside a function): up to its closing parenthesis.
void SkipParameterList() {
  int depth = 1;
  while (depth > 0) {
    SkipBlanks();
    if (*gSrcCursor == 0) return;
    if (*gSrcCursor == '(') ++depth;
    if (*gSrcCursor == ')') --depth;
    ConsumeChar();
  }
}

void AddMapEntry(SymbolEntry* e, ADDR24 address, const std::string& shownName) {
  MapSymbol m;
  m.address = address;
  m.size = gDeclState.totalSize;
  m.name = shownName;
  m.file = e->file != nullptr ? e->file : "";
  m.line = e->line;
  m.typeText = DescribeDeclType(gDeclState.modifiers, gDeclState.type);
  m.kind = e->kind;
  AddMapSymbol(m);
}


// A parameter's array derivation becomes a pointer, its first dimension dropped.
void ArrayParameterToPointer() {
  DeclaratorState& s = gDeclState;
  if (NearestDerivation(s.modifiers) != kDeriveArray) return;
  s.modifiers = (s.modifiers & ~3u) | kDerivePointer;
  if (s.dimCount > 0) {
    std::copy(s.dims + 1, s.dims + kMaxDims, s.dims);
    s.dims[kMaxDims - 1] = 0;
    --s.dimCount;
  }
  s.totalSize = 2;
  s.elementSize = 2;
}

u8 SharedProtectedOf(const SymbolEntry* e) { return static_cast<u8>((e->flagWord >> 2) & 3); }

bool DeclaresPointer() { return NearestDerivation(gDeclState.modifiers) == kDerivePointer; }

void DeclareParameter(i16 context) {
  DeclaratorState& s = gDeclState;
  if (context == -2) {
    ArrayParameterToPointer();
    SymbolEntry* declared = DeclareSymbol(s.name, static_cast<i32>(s.modifiers), s.type,
                                          static_cast<i16>(-gDecl.localsSize), kSymAuto, s.dims, kMaxDims);
    TakeCalleePrototype(declared);
    if (DeclaresPointer()) MarkSharedProtected(declared);
    return;
  }
  ArrayParameterToPointer();
  SymbolEntry* e = LookupSymbol(s.name, 0, &gLocalSymTable);
  if (e == nullptr) {
    ReportErrorHere(kMsgNotAParameter, s.name);
    return;
  }
  NoteSymbolChange(e);
  e->modifiers = static_cast<i32>(s.modifiers);
  e->type = s.type;
  e->dims.assign(s.dims, s.dims + s.dimCount);
  e->calleePrototype = s.calleePrototype;
  if (DeclaresPointer()) MarkSharedProtected(e);
}

// Declares the object of gDeclState with its storage; address is set for
// static objects.
SymbolEntry* DeclareObject(i16 storage, bool isFunction, bool hasAddress, ADDR24 address) {
  DeclaratorState& s = gDeclState;
  ClearConditionState();
  SymbolEntry* before = LookupSymbol(s.name, 0, &gGlobalSymTable);
  bool earlierExtern = before != nullptr && before->kind == kSymExtern;
  const int earlierMark = before != nullptr && !isFunction ? SharedProtectedOf(before) : -1;
  SymbolEntry* e =
      DeclareSymbol(s.name, static_cast<i32>(s.modifiers), s.type, 0, storage, s.dims, static_cast<u16>(s.dimCount));
  if (e == nullptr) return nullptr;
  TakeCalleePrototype(e);
  if (isFunction && (gUnit.declFuncFlags[0] & kFlag0Typed) != 0) {
    // Its callers push a description of each argument.
    NoteSymbolChange(e);
    e->flagWord = static_cast<u16>(e->flagWord | kFlag0Typed);
  }
  bool pointer = NearestDerivation(s.modifiers) == kDerivePointer;
  if (storage == kStorageGlobal || storage == kStorageExtern || pointer) {
    // Only a global name is declared again: a local static or a pointer in a
    // function is a name of its own.
    const bool global = storage == kStorageGlobal || storage == kStorageExtern;
    if (global && earlierMark >= 0 && earlierMark != gDecl.sharedProtected)
      ReportErrorHere(kMsgSharedRedeclared, s.name);
    MarkSharedProtected(e);
  } else if (gDecl.sharedProtected != 0) {
    ReportErrorHere(kMsgSharedNotAllowed);
  }
  if (!isFunction && hasAddress && storage != kStorageExtern) {
    if (earlierExtern || e->address == gNoAddress) {
      NoteSymbolChange(e);
      if (e->kind == kSymExtern) e->kind = kSymGlobal;
      e->address = address;
    }
    bool local = storage == kStorageLocalStatic;
    DefineSymbol(s.name, address, local ? kFixLocal : kFixGlobal);
  }
  return e;
}

// Declares a static object of gDeclState (global, file static or local
// static) and places its data: its initialiser or its reserved storage. An
// initialised object is declared at its address before its initialiser,
// which may name it.
SymbolEntry* DefineStaticObject(i16 storage, i16 type, bool initialised) {
  DeclaratorState& s = gDeclState;
  const u32 modifiers = s.modifiers;
  const bool open = NearestDerivation(modifiers) == kDeriveArray && s.dimCount > 0 && s.dims[0] == 0;
  bool xmem = Addr24InWindow(CurrentCodeAddress());
  if (xmem) SelectCodeCache(gRootCodeCache->current);
  ADDR24 address = gCurrentDataCache->current;
  SymbolEntry* e = initialised ? DeclareObject(storage, false, true, address) : nullptr;
  // A declaration's place is where its initialiser ends.
  const bool placedHere = e != nullptr && SymbolPlacedHere(e);
  ParseInitializer(modifiers, type, s.dims, 2, initialised ? 1 : 0, &address);
  if (xmem) SelectCodeCache(CurrentXmemAddress());
  // An open array takes its dimension from its values.
  if (open) ComputeDeclSize(type);
  if (e != nullptr && (placedHere || open)) {
    NoteSymbolChange(e);
    if (placedHere) RecordSymbolPlace(e);
    if (open && !e->dims.empty()) e->dims[0] = s.dims[0];
  }
  if (!initialised) e = DeclareObject(storage, false, true, address);
  if (e != nullptr && (storage == kStorageGlobal || storage == kStorageFileStatic)) AddMapEntry(e, address, s.name);
  if (e != nullptr && storage == kStorageLocalStatic) AddMapEntry(e, address, gDecl.curFunctionName + ":" + s.name);
  return e;
}

}  // namespace

void TakeCalleePrototype(SymbolEntry* e) {
  if (e == nullptr || e->calleePrototype == gDeclState.calleePrototype) return;
  NoteSymbolChange(e);
  e->calleePrototype = gDeclState.calleePrototype;
}

bool AtDeclarationStart() {
  static constexpr const char* kWords[] = {"auto",  "static", "register", "extern", "typedef", "const",
                                           "char",  "short",  "int",      "long",   "unsigned", "float",
                                           "double", "void",  "struct",   "union",  "enum",     "signed"};
  SkipBlanks();
  if (!IsIdentStart(*gSrcCursor)) return false;
  char* cursor = gSrcCursor;
  i16 column = gSrcColumn;
  char name[kMaxIdentifierBytes + 1];
  bool read = ReadIdentifier(name, 0) != 0;
  gSrcCursor = cursor;
  gSrcColumn = column;
  if (!read) return false;
  for (const char* word : kWords)
    if (std::strcmp(name, word) == 0) return true;
  return IsTypedefSymbol(LookupLocalThenGlobal(name, 0));
}

namespace {

// The words of the basic types, as bits of one specifier list.
enum TypeWord : u32 {
  kWordChar = 1,
  kWordShort = 2,
  kWordInt = 4,
  kWordLong = 8,
  kWordFloat = 16,
  kWordDouble = 32,
  kWordSigned = 64,
  kWordUnsigned = 128,
};

// The basic type word at p, or 0.
u32 TypeWordAt(const char* p) {
  static constexpr struct {
    const char* text;
    u32 bit;
  } kWords[] = {{"char", kWordChar},     {"short", kWordShort},   {"int", kWordInt},
                {"long", kWordLong},     {"float", kWordFloat},   {"double", kWordDouble},
                {"signed", kWordSigned}, {"unsigned", kWordUnsigned}};
  for (const auto& w : kWords) {
    const size_t n = std::strlen(w.text);
    if (std::strncmp(p, w.text, n) == 0 && !IsIdentChar(p[n])) return w.bit;
  }
  return 0;
}

// Whether a word joins the words read so far, in any order: no word twice,
// short and long apart, float alone, double only beside long, signed and
// unsigned apart, char without short, int or long.
bool WordJoins(u32 words, u32 word) {
  if (words == 0) return true;
  if ((words & word) != 0) return false;
  const u32 all = words | word;
  if ((all & kWordFloat) != 0) return false;
  if ((all & kWordDouble) != 0) return all == (kWordDouble | kWordLong);
  if ((all & (kWordShort | kWordLong)) == (kWordShort | kWordLong)) return false;
  if ((all & (kWordSigned | kWordUnsigned)) == (kWordSigned | kWordUnsigned)) return false;
  return (all & kWordChar) == 0 || (all & (kWordShort | kWordInt | kWordLong)) == 0;
}

i16 TypeOfWords(u32 words) {
  if ((words & (kWordFloat | kWordDouble)) != 0) return kTypeFloat;
  if ((words & kWordChar) != 0) return kTypeChar;
  const bool isUnsigned = (words & kWordUnsigned) != 0;
  if ((words & kWordLong) != 0) return isUnsigned ? kTypeUnsignedLong : kTypeLong;
  return isUnsigned ? kTypeUnsigned : kTypeInt;
}

}  // namespace

i16 ParseTypeSpecifier() {
  SkipBlanks();
  if (MatchToken("void")) return kTypeVoid;
  if (MatchToken("struct")) return ParseStructOrUnion(0);
  if (MatchToken("union")) return ParseStructOrUnion(1);
  if (MatchToken("enum")) return ParseEnum();
  // The basic type words in any order ("long unsigned int"); a word that
  // does not join them is left at the cursor.
  u32 words = 0;
  for (;;) {
    // The cursor stays after the last word unless another follows (at the
    // end of a line the next line is read, as for any word).
    const char* p = gSrcCursor;
    while (IsBlankChar(*p)) ++p;
    if (*p == 0) {
      SkipBlanks();
      p = gSrcCursor;
    }
    const u32 word = TypeWordAt(p);
    if (word == 0 || !WordJoins(words, word)) break;
    while (gSrcCursor != p) ConsumeChar();
    while (IsIdentChar(*gSrcCursor)) ConsumeChar();
    // No type word of the dialect: the words beside it give the type.
    if (word == kWordSigned) ReportErrorHere(kMsgSignedNotInDialect);
    words |= word;
  }
  return words != 0 ? TypeOfWords(words) : static_cast<i16>(0);
}

i16 CompileDeclaration(i16 topLevel) {
  gUnit.declPlacement = kPlaceAnymem;
  gDeclState.typedefSymbol = nullptr;
  gDecl.baseQualifier = 0;
  if (topLevel != 0) {
    SkipBlanks();
    gUnit.itemLine = GetSourceLine();
    gUnit.itemColumn = GetSourceColumn();
  }
  bool parsedOne = false;
  for (;;) {
    SkipBlanks();
    if (ParseXDeclaration()) return 1;
    if (InFunction(topLevel)) std::copy(gDefaultFuncFlags, gDefaultFuncFlags + 3, gUnit.declFuncFlags);
    gDecl.sharedProtected = 0;
    gDecl.baseQualifier = 0;
    gDeclState.typedefSymbol = nullptr;
    i16 storage = InFunction(topLevel) ? kStorageNone : kStorageGlobal;
    // A modifier word may also name a function ("step(1);"): when no
    // declaration follows, the statement starts where the words did.
    char* wordsStart = gSrcCursor;
    char* wordsLine = gLineStart;
    i16 wordsColumn = gSrcColumn;
    u16 wordsSourceLine = GetSourceLine();
    while (ReadModifierWord(topLevel, &storage)) {
    }
    i16 type = ParseTypeSpecifier();
    bool interrupt = (gUnit.declFuncFlags[1] & kFlag1Interrupt) != 0;
    if (type == 0) {
      type = ReadTypedefName();
      if (type == 0 && interrupt) type = kTypeInt;
    }
    if (InFunction(topLevel) && type != 0 && storage == kStorageNone &&
        (gInputState.state != kInputProgram || gBiosCodeMode != 0) && CofuncField(gUnit.declFuncFlags) == 0 &&
        gDecl.storageClassWarning != 0 && gCompileKind == CompileKind::kFullBuild)
      ReportTrivialWarningHere(kMsgNoStorageClass);
    SkipBlanks();
    if (MatchToken("const")) {
      if (IsConstObject(gDecl.baseQualifier)) ReportErrorHere(kMsgConstTwice);
      gDecl.baseQualifier |= 4;
    }
    i16 implicitType = 0;
    if (type == 0) {
      bool typed = (gUnit.declFuncFlags[0] & kFlag0Typed) != 0;
      if (storage == kStorageNone && !typed && !interrupt) {
        if (gLineStart == wordsLine && GetSourceLine() == wordsSourceLine) {
          gSrcCursor = wordsStart;
          gSrcColumn = wordsColumn;
        }
        return parsedOne ? 1 : 0;
      }
      if (storage == kStorageGlobal) implicitType = 1;
      if (storage == kStorageAuto && IsConstObject(gDecl.baseQualifier)) ReportErrorHere(kMsgConstNotAllowed);
      type = kTypeInt;
    }
    if (type < 0) type = kTypeInt;
    i32 r = ParseDeclarator(type, storage, topLevel, implicitType);
    parsedOne = true;
    if (InFunction(topLevel)) {
      // Offsets in the frame are 16-bit signed: locals that would not leave
      // them room are refused once, at the declaration that makes them too
      // large, and their total stops growing there.
      const i32 total = gDecl.localsSize + (r < 0 ? -r : r);
      if (total > kMaxLocalsBytes && gDecl.localsSize <= kMaxLocalsBytes)
        ReportErrorHere(kMsgFrameTooLarge, kMaxLocalsBytes);
      gDecl.localsSize = static_cast<i16>(std::min<i32>(total, kMaxLocalsBytes + 1));
    } else {
      if (r == 1) return 1;
      if (r == 2) return 0;
      if (r == 0) {
        ExpectWord(";");
        return 1;
      }
    }
    ExpectWord(";");
    SkipBlanks();
    if (gEndOfInput != 0 || *gSrcCursor == '#') return 1;
  }
}

i32 ParseDeclarator(i16 type, i16 storage, i16 context, i16 implicitType) {
  i32 offset = 0;
  SkipBlanks();
  if (*gSrcCursor == ';') return 0;
  for (;;) {
    i16 kind = ParseTypeDeclarator(type, 1);
    DeclaratorState& s = gDeclState;
    if (kind != 0 && context > 0 && storage != kStorageTypedef) {
      gUnit.declFuncFlags[1] |= kFlag1CodeItem;
      if (Parts().CompileFunctionBody(kind, type, storage, gUnit.declPlacement) != 0) return 1;
    } else {
      if (kind == 2 && !gDecl.innerParameters.present) SkipParameterList();
      if (implicitType != 0) {
        ReportErrorHere(kMsgTypeExpected);
        return 2;
      }
      if (s.name[0] == 0) {
        if (context == -2) {
          std::string label = MakeInternalLabel("___");
          std::snprintf(s.name, sizeof s.name, "%s", label.c_str());
          if (!(type == kTypeVoid && s.modifiers == 0)) gDecl.paramsForbidBody = true;
        } else {
          // Nothing to declare; the declaration goes on after the declarator.
          ReportErrorHere(kMsgNameExpected, "");
          SkipBlanks();
          if (*gSrcCursor == '=') PassItemText();
          if (!TakeChar(',')) return offset;
          continue;
        }
      } else if (type == kTypeVoid && (s.modifiers & ~4u) == 0 && context != -2) {
        ReportErrorHere(kMsgVoidObject);
      }
      i16 st = storage;
      if (st == kStorageAuto && IsConstObject(s.modifiers)) ReportErrorHere(kMsgConstNotAllowed);
      // A name of a function type (from a typedef) declares a function.
      bool isFunction = kind != 0 || (context >= 0 && NearestDerivation(s.modifiers) == kDeriveFunction);
      if (isFunction && st != kStorageLocalStatic && st != kStorageFileStatic)
        st = st == kStorageLocalTypedef || st == kStorageTypedef ? kStorageTypedef : kStorageExtern;
      if (st == kStorageNone)
        st = CofuncField(gUnit.declFuncFlags) != 0 ? static_cast<i16>(kStorageAuto)
             : IsWatchCompile()                  ? static_cast<i16>(gDecl.watchStorageClass)
                                                  : static_cast<i16>(GetDefaultStorageClass());
      SkipBlanks();
      bool checkSize = true;
      if (context < 0) {
        DeclareParameter(context);
        checkSize = false;
      } else if (st == kStorageAuto) {
        offset -= s.totalSize;
        SymbolEntry* local = DeclareSymbol(s.name, static_cast<i32>(s.modifiers), type,
                                           static_cast<i16>(offset - gDecl.localsSize), kSymAuto, s.dims,
                                           static_cast<u16>(s.dimCount));
        TakeCalleePrototype(local);
        if (DeclaresPointer()) MarkSharedProtected(local);
        if (*gSrcCursor == '=') {
          ReportErrorHere(kMsgAutoInitializer);
          PassItemText();
        }
      } else if (st == kStorageRegister) {
        if (s.totalSize != 2) ReportErrorHere(kMsgRegisterSize, s.totalSize);
        gDecl.prologExtra = static_cast<i16>(gDecl.prologExtra + s.totalSize);
        TakeCalleePrototype(DeclareSymbol(s.name, static_cast<i32>(s.modifiers), type, 0, kSymRegister, s.dims,
                                          static_cast<u16>(s.dimCount)));
      } else if (st == kStorageTypedef || st == kStorageLocalTypedef || st == kStorageExtern || isFunction) {
        DeclareObject(st, isFunction, false, gNoAddress);
        checkSize = st != kStorageExtern && !isFunction;
      } else {
        // Global, file static and local static objects.
        bool initialised = false;
        if (*gSrcCursor == '=') {
          ConsumeChar();
          initialised = true;
          if (gCompileKind == CompileKind::kFullBuild && !IsConstObject(s.modifiers)) {
            ReportTrivialWarningHere(kMsgInitializedData);
            if ((s.modifiers & 2) != 0) ReportTrivialWarningHere(kMsgInitializedPointer);
          }
        } else if (IsConstObject(s.modifiers)) {
          ReportErrorHere(kMsgConstWithoutInit);
        }
        DefineStaticObject(st, type, initialised);
      }
      if (checkSize && s.totalSize == 0 && s.name[0] != 0) ReportErrorHere(kMsgSizeZero);
    }
    if (context == -2) return offset;
    if (!TakeChar(',')) return offset;
  }
}

namespace {

// The words a parameter may start with: shared and protected mark it, register
// is taken and ignored, const and volatile are refused.
void ParseParameterQualifiers() {
  for (;;) {
    if (MatchToken("volatile")) {
      ReportErrorHere(kMsgVolatileNotTakenHere);
    } else if (MatchToken("shared")) {
      gDecl.sharedProtected = 1;
    } else if (MatchToken("protected")) {
      gDecl.sharedProtected = 2;
    } else if (MatchToken("register")) {
    } else if (MatchToken("const")) {
      ReportErrorHere(kMsgConstNotAllowed);
    } else {
      break;
    }
    SkipBlanks();
  }
}

}  // namespace

i32 ParsePrototypeParameters() {
  gDeclState.typedefSymbol = nullptr;
  gDecl.baseQualifier = 0;
  i32 count = -1;
  for (;;) {
    SkipBlanks();
    i16 storage = kStorageAuto;
    ParseParameterQualifiers();
    if (MatchToken("...")) {
      gDecl.varargs = 1;
      count = 1;
      SkipBlanks();
    }
    if (!IsIdentChar(*gSrcCursor) && *gSrcCursor != '*') break;
    gDeclState.typedefSymbol = nullptr;
    gDecl.baseQualifier = 0;
    i16 type = ParseTypeSpecifier();
    if (type == 0) type = ReadTypedefName();
    SkipBlanks();
    if (type != 0 && MatchToken("const")) ReportErrorHere(kMsgConstNotAllowed);
    if (gWatchCompileActive != 0) storage = kStorageLocalStatic;
    if (type == 0) {
      if (count >= 1) {
        ReportTrivialWarningHere(kMsgUntypedAfterTyped);
      } else {
        count = 0;
      }
      type = kTypeInt;
    } else if (count == 0) {
      ReportTrivialWarningHere(kMsgTypedAfterUntyped);
    } else {
      count = (count < 0 ? -count : count) + 1;
    }
    if (type < 0) type = kTypeInt;
    ParseDeclarator(type, storage, -2, 0);
    SkipBlanks();
    if (*gSrcCursor == ',') {
      ConsumeChar();
      continue;
    }
    if (*gSrcCursor == ')' || *gSrcCursor == ';' || *gSrcCursor == '{') break;
    ReportExpectedWord("','");
    break;
  }
  return count;
}

i16 ParseOldStyleParameters() {
  i16 declared = 0;
  for (;;) {
    SkipBlanks();
    if (gEndOfInput != 0 || *gSrcCursor == '#' || *gSrcCursor == '{') break;
    ParseParameterQualifiers();
    gDeclState.typedefSymbol = nullptr;
    gDecl.baseQualifier = 0;
    i16 type = ParseTypeSpecifier();
    if (type == 0) type = ReadTypedefName();
    if (type == 0) {
      if (declared == 0) ReportErrorHere(kMsgOldStyleDeclExpected);
      break;
    }
    if (type < 0) type = kTypeInt;
    ParseDeclarator(type, kStorageAuto, -1, 0);
    ExpectWord(";");
    declared = 1;
  }
  return declared;
}

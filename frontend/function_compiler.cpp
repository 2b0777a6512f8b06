#include "frontend/function_compiler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "asm/asm_expr.h"
#include "codegen/branch_emit.h"
#include "codegen/code_cache_select.h"
#include "codegen/code_output.h"
#include "codegen/compile_modes.h"
#include "codegen/emit_helpers.h"
#include "codegen/function_frame.h"
#include "codegen/operand.h"
#include "codegen/runtime_names.h"
#include "codegen/value_move.h"
#include "frontend/call_prototypes.h"
#include "frontend/cofunctions.h"
#include "frontend/declarations.h"
#include "frontend/emission.h"
#include "frontend/frame_map.h"
#include "frontend/front_end_state.h"
#include "frontend/function_sections.h"
#include "frontend/precompile.h"
#include "frontend/statement_debug_state.h"
#include "frontend/statements.h"
#include "frontend/type_compare.h"
#include "frontend/text_helpers.h"
#include "frontend/unit_loop.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/function_flags.h"
#include "image/build_flags.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/function_records.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "image/map_file.h"
#include "image/memory_map.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

FunctionState gFunction;

namespace {

constexpr u32 kDefineFunctionFlags = 2;
constexpr u8 kBouncerQuendle = 0xCF;
constexpr u8 kBouncerZ180 = 0xF7;
constexpr u8 kRet = 0xC9;

// A function of this compile has a Z180 bouncer: a compile's own state, not
// the run's.
bool gZ180BouncerSeen = false;
VEK_SESSION_RESET const SessionReset kBouncerReset(ResetRank::kFrontend, StateLife::kCompile,
                                                   "frontend/function_compiler/bouncer", [] { gZ180BouncerSeen = false; });

bool IsXmemFunction() { return (gCurFuncFlags[0] & kFlag0Xmem) != 0; }

// The bouncer in root that enters the function at xmemEntry.
void EmitBouncer(ADDR24 xmemEntry) {
  u16 logical = Addr24Logical(xmemEntry);
  u8 xpc = Addr24Bank(xmemEntry);
  if (gTargetCpuKind == CpuKind::Quendle) {
    // Root addresses of bouncers map to their entries and back.
    const ADDR24 bouncer = CurrentCodeAddress();
    gRootAddrDirectory.Add(bouncer, xmemEntry);
    gWindowAddrDirectory.Add(xmemEntry, bouncer);
    const u8 bytes[] = {kBouncerQuendle, static_cast<u8>(logical), static_cast<u8>(logical >> 8), xpc, kRet};
    EmitRawBytes(bytes, sizeof bytes);
    return;
  }
  if (!gZ180BouncerSeen) {
    gZ180BouncerSeen = true;
    ReferenceLabel(kRtUniversalBouncer, 0x4100, 0);
  }
  const u8 bytes[] = {kBouncerZ180, xpc, static_cast<u8>(logical), static_cast<u8>(logical >> 8)};
  EmitRawBytes(bytes, sizeof bytes);
}

// The flags of the declaration become the function's: the step bit and the
// debug sub-options only with debug code.
void TakeFunctionFlags() {
  std::copy(gUnit.declFuncFlags, gUnit.declFuncFlags + 3, gCurFuncFlags);
  if ((gCurFuncFlags[0] & kFlag0Debug) == 0) gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] & ~(kFlag0Step | 0x0E));
  // A watch keeps the function's index and pointer checks (its body has no
  // frame of its own to check).
  if (IsWatchCompile()) gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] & ~kFlag0StackCheck);
}

// The placement of a function's first declaration holds for the later ones:
// a contrary root or xmem is error 543, no word takes the first one over.
i32 KeptPlacement(const char* name, const SymbolEntry* earlier, i32 placement) {
  i32 kept = earlier != nullptr ? earlier->placement : kPlacementUnknown;
  if ((placement == kPlaceRoot && kept == kPlaceXmem) || (placement == kPlaceXmem && kept == kPlaceRoot)) {
    ReportErrorHere(kMsgPlacementConflict, placement == kPlaceRoot ? "root" : "xmem", name);
    return kept;
  }
  return kept == kPlaceRoot || kept == kPlaceXmem ? kept : placement;
}

void KeepPlacement(SymbolEntry* function, i32 placement) {
  if (function == nullptr || function->placement != kPlacementUnknown) return;
  NoteSymbolChange(function);
  function->placement = static_cast<u8>(placement);
}

void ApplyDeclaredPlacement(i32 placement) {
  if (placement == kPlaceXmem) gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] | kFlag0Xmem);
  if (placement == kPlaceRoot) gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] & ~kFlag0Xmem);
  // An interrupt function stays in root.
  if ((gCurFuncFlags[1] & kFlag1Interrupt) != 0)
    gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] & ~kFlag0Xmem);
}

// The entry point: the function's symbol, a bouncer in root for an xmem
// function, then the prolog.
void EmitEntry(const char* name) {
  ADDR24 entry = CurrentCodeAddress();
  FunctionState& f = gFunction;
  if (f.watchExpression) {
    // The function runs already: only its frame's layout is wanted.
    gUseIxFrame = f.ixFrame ? 1 : 0;
    gRegisterVarBytes = f.prologExtra;
    gFrameBase = static_cast<i16>(f.localsSize + f.prologExtra);
    return;
  }
  if (IsXmemFunction()) entry = EmitXmemEntry(name, entry);
  if (SymbolEntry* e = LookupSymbol(name, 0, &gGlobalSymTable); e != nullptr) {
    NoteSymbolChange(e);
    e->address = entry;
  }
  DefineSymbol(name, entry, kDefineFunctionFlags);
  gUseIxFrame = f.ixFrame ? 1 : 0;
  gRegisterVarBytes = f.prologExtra;
  gFrameBase = static_cast<i16>(f.localsSize + f.prologExtra);
  EmitFunctionProlog(f.localsSize, f.prologExtra);
  gStackDepth = 0;
  gIpSaveDepth = 0;
}

// A watch compile reads the function's header and declarations again
// (emitting nothing) for the layout of its frame; the watch text follows them.
void SwitchToWatchText() {
  DiscardCurrentLine();
  BeginInternalInput();
  gFunction.watchExpression = true;
  gFunction.frameVarReferenced = 0;
}

// The watch text in the function's frame, into the watch code: it is called
// with the stopped function's stack below one return address.
void CompileWatchText() {
  gStackDepth = -2;
  gIpSaveDepth = 0;
  if (gVariableCache2Ptr->started != 0) gVariableCachePtr->RestartAt(gVariableCache2Ptr->current);
  gCurrentCodeCache = gWatchCodeCache;
  gCurrentDataCache = gWatchCodeCache;
  gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] & ~(kFlag0Step | kFlag0Debug));
  gCompileKind = CompileKind::kWatchBody;
  gWatchBodyActive = 1;
  CompileStatement();
  EmitReturn(0);
  // The watch's string literals follow its code: the board has nothing else
  // of the watch.
  EmitPooledStrings();
  gWatchBodyActive = 0;
  DiscardBlockStack();  // the function's own block stays open in the program text
  gCompileKind = CompileKind::kWatch;  // nothing after the watch body reaches the board
}

// The record that finds a debug function of the program or of a library body
// by a code address, with the file that holds it.
void RecordCompiledFunction(const char* name, ADDR24 staticData) {
  if (IsWatchCompile() || (gCurFuncFlags[0] & kFlag0Debug) == 0) return;
  const int state = gInputState.state;
  if (state != kInputProgram && state != kInputBodiesAfter && state != kInputBodiesForced) return;
  const FunctionState& f = gFunction;
  const ADDR24 here = CurrentCodeAddress();
  const ADDR24 end = here == f.functionStart ? here : Addr24Add(here, -1);
  SetFunctionRecordContext({{gCurFuncFlags[0], gCurFuncFlags[1], gCurFuncFlags[2]},
                            static_cast<u8>(GetDefaultStorageClass()),
                            state == kInputProgram ? nullptr : gInputState.inputFileName});
  const i32 data = static_cast<i32>(staticData);
  AddFunctionRecord(gUnit.itemLine, static_cast<u8>(gUnit.itemColumn), static_cast<i32>(f.rootStart), f.functionStart,
                    end, &data, name);
}

void CompileBody(const char* name) {
  FunctionState& f = gFunction;
  f.inBody = true;
  f.epilogDone = false;
  f.ixFrame = false;
  if (IsXmemFunction()) {
    SelectCodeCache(CurrentXmemAddress());
  } else {
    SelectCodeCache(gRootCodeCache->current);
  }
  f.functionStart = CurrentCodeAddress();
  MarkTracedCode();
  if (!gUnit.openMapFunction.empty()) {
    SetFunctionEnd(gUnit.openMapFunction, f.functionStart);
    gUnit.openMapFunction.clear();
  }
  AddFunctionEntry(name, f.functionStart, 1);
  const ADDR24 staticData = gVariableCachePtr->current;
  CompileDeclaration(0);
  if (IsWatchCompile()) SwitchToWatchText();
  f.localsSize = gDecl.localsSize;
  f.prologExtra = gDecl.prologExtra;
  if ((gCurFuncFlags[1] & kFlag1UseIx) != 0 && f.localsSize != 0) f.ixFrame = true;
  bool cofunction = CompilingCofunction();
  if (cofunction) f.ixFrame = true;  // IX addresses the instance's static frame
  AssignParameterOffsets();
  if (f.paramBytes != 0 && (gCurFuncFlags[1] & kFlag1Interrupt) != 0 && (gCurFuncFlags[0] & kFlag0Debug) != 0)
    ReportTrivialWarningHere(kMsgInterruptParams);
  gCurrentFunctionDebug = (gCurFuncFlags[0] & kFlag0Debug) != 0;
  if (cofunction) {
    gCurFuncFlags[1] = static_cast<u8>(gCurFuncFlags[1] | kFlag1UseIx);
    gUseIxFrame = 1;
    gRegisterVarBytes = f.prologExtra;
    gFrameBase = static_cast<i16>(f.localsSize + f.prologExtra);
    gStackDepth = 0;
    gIpSaveDepth = 0;
  }
  CompileFunctionSections(cofunction);
  if (cofunction) {
    EmitCofunctionEntry(name, f.localsSize, f.paramBytes);
    gStackDepth = 0;
    gIpSaveDepth = 0;
  } else {
    EmitEntry(name);
  }
  TraceCodeBytes();
  ResetStatementState();
  ResetStatementDebugState();
  if (f.watchExpression) {
    CompileWatchText();
    f.inBody = false;
    return;
  }
  // What @SP and @RETVAL stand for in the body's assembly.
  gAsmLocalsBase = gFrameBase;
  gAsmReturnValueOffset = f.structResultOffset;
  i16 kind = CompileBlock();
  if (kind != kStmtReturn) {
    i16 column = static_cast<i16>(GetSourceColumn());
    EmitStatementDebugPoint(static_cast<i16>(GetSourceLine()), column > 0 ? static_cast<i16>(column - 1) : column);
    CompileReturn(0);
  }
  if (cofunction) EndCofunction();
  TraceCodeBytes();
  AddFrameSymbolsToMap(name);
  gAsmLocalsBase = 0;
  gAsmReturnValueOffset = 0;
  f.inBody = false;
  RecordCompiledFunction(name, staticData);
}

void ResetFunctionCompiler() {
  gFunction = FunctionState{};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/function_compiler",
                                            ResetFunctionCompiler);

}  // namespace

bool CompilingXmemFunction() { return IsXmemFunction(); }

bool UsesUniversalBouncer() { return gZ180BouncerSeen; }

ADDR24 EmitXmemEntry(const char* name, ADDR24 xmemEntry) {
  SymbolEntry* function = nullptr;
  if (XmemWithoutBouncers()) {
    function = LookupSymbol(name, 0, &gGlobalSymTable);
    // Marked when an address of it was taken before this definition.
    if (function == nullptr || (function->flagByte & 1) == 0) return xmemEntry;
  }
  TraceCodeBytes();
  SelectCodeCache(gRootCodeCache->current);
  MarkTracedCode();
  ADDR24 root = CurrentCodeAddress();
  if (function != nullptr) {
    EmitRootStub(function, xmemEntry, StubForm::kAtDefinition);
    root = xmemEntry;
  } else {
    EmitBouncer(xmemEntry);
  }
  TraceCodeBytes();
  SelectCodeCache(CurrentXmemAddress());
  MarkTracedCode();
  return root;
}

bool FunctionSteps() { return (gCurFuncFlags[0] & kFlag0Step) != 0 && (gCurFuncFlags[0] & kFlag0Debug) != 0; }

i16 FirstParameterOffset() {
  i16 offset = 2;
  if (gFunction.ixFrame) offset = static_cast<i16>(offset + 2);
  if (IsXmemFunction() && CofuncField(gCurFuncFlags) == 0) {
    bool z180 = gTargetCpuKind == CpuKind::Z180;
    offset = static_cast<i16>(offset + (XmemWithoutBouncers() ? 1 : (z180 ? 4 : 3)));
  }
  return offset;
}

void AssignParameterOffsets() {
  FunctionState& f = gFunction;
  f.paramBytes = 0;
  bool firstRegister = true;
  for (auto& owned : gLocalSymTable.entries) {
    SymbolEntry* e = owned.get();
    if (e->kind == kSymRegister) {
      i32 size = DeclaredSize(e->modifiers, e->type, e->dims);
      NoteSymbolChange(e);
      e->address = ReserveStaticData(size);
      if (firstRegister) gRegisterVarAreaTop = static_cast<i16>(Addr24Logical(e->address) + size);
      firstRegister = false;
      continue;
    }
    if (e->kind != kSymAuto || e->value < 0) continue;
    if (e->type == kTypeVoid && e->modifiers == 0) continue;
    if ((gCurFuncFlags[1] & kFlag1UseIx) != 0) f.ixFrame = true;
    // A caller pushes a scalar as a word at least and a structure with its
    // own size (one byte too).
    i32 size = DeclaredSize(e->modifiers, e->type, e->dims);
    if (e->modifiers != 0 || !IsStructType(e->type)) size = std::max<i32>(2, size);
    NoteSymbolChange(e);
    e->value = static_cast<i16>(FirstParameterOffset() + f.paramBytes);
    f.paramBytes = static_cast<i16>(f.paramBytes + size);
  }
  f.structResultOffset = static_cast<i16>(FirstParameterOffset() + f.paramBytes);
}

namespace {

// The parameters just declared (the only local symbols yet) as a prototype.
// A void parameter ends the list; with other parameters it is a warning.
Prototype DeclaredParameters() {
  Prototype prototype;
  prototype.variadic = gDecl.varargs != 0;
  size_t index = 0;
  for (auto& owned : gLocalSymTable.entries) {
    const SymbolEntry* e = owned.get();
    if (e->kind != kSymAuto && e->kind != kSymRegister) continue;
    if (e->type == kTypeVoid && e->modifiers == 0) {
      bool alone = index == 0 && gLocalSymTable.entries.size() == 1;
      if (!alone && gCfgTcprot != 0) ReportTrivialWarningHere(kMsgVoidWithOtherParameters);
      break;
    }
    ++index;
    prototype.parameters.push_back(ParameterOf(static_cast<i16>(e->type), static_cast<u32>(e->modifiers)));
  }
  return prototype;
}

// A typed parameter list against the function's prototype, or recorded as
// it when there is none yet; the first difference is reported.
void CheckFunctionPrototype(const char* name, const SymbolKey& key, i32 listResult) {
  if (listResult < 1) return;
  Prototype declared = DeclaredParameters();
  Prototype known;
  if (!ReadPrototype(LookupSymbol(key, 0, &gGlobalSymTable), &known)) {
    if (!RecordPrototype(name, std::move(declared))) ReportFatalHere(kMsgPrototypePoolFull);
    return;
  }
  const auto& was = known.parameters;
  const auto& now = declared.parameters;
  for (size_t i = 0; i < now.size() && i < was.size(); ++i) {
    if (now[i].type != was[i].type || now[i].indirection != was[i].indirection) {
      ReportErrorHere(kMsgPrototypeParameterDiffers, static_cast<int>(i + 1));
      return;
    }
  }
  if (now.size() != was.size() || known.variadic != declared.variadic) ReportErrorHere(kMsgPrototypeLengthDiffers);
}

}  // namespace

int CompileFunctionDefinition(i16 kind, i16 type, i16 storage, i32 placement) {
  FunctionState& f = gFunction;
  DeclaratorState fn = gDeclState;
  f.rootStart = gRootCodeCache->current;
  f.watchExpression = false;
  std::string savedName = gDecl.curFunctionName;
  gDecl.curFunctionName = fn.name;
  ++gScopeLevel;
  TakeFunctionFlags();
  // The name read once for its lookups in the global table.
  const SymbolKey key = SymbolKeyOf(fn.name);
  SymbolEntry* known = LookupSymbol(key, 0, &gGlobalSymTable);
  placement = KeptPlacement(fn.name, known, placement);
  placement = BeginPrecompiledFunction(fn.name, known, placement);
  // A watch compile places the function where the program has it.
  if (IsWatchCompile() && (gDefaultFuncFlags[0] & kFlag0Xmem) != 0)
    gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] | kFlag0Xmem);
  ApplyDeclaredPlacement(placement);
  ++f.functionCount;
  f.returnType = type;
  f.returnIndirection = (fn.modifiers >> 4) & 0x0FFFFFFF;
  ClearLocalSymbols();
  ClearLocalTags();
  gDecl.varargs = 0;
  gDecl.localsSize = 0;
  gDecl.prologExtra = 0;
  gDecl.paramsForbidBody = false;
  if (kind == 2) {
    // Typed parameters make a prototype; an empty list or names alone do not.
    DeclaratorParameterList list;
    i32 listResult = ParsePrototypeParameters();
    ExpectWord(")");
    list.End();
    CheckFunctionPrototype(fn.name, key, listResult);
    // Names alone: their declarations follow the list; a cofunction has none.
    if (listResult == 0) {
      if (CofuncField(gCurFuncFlags) != 0) ReportErrorHere(kMsgCofunctionOldStyle);
      SkipBlanks();
      if (IsIdentStart(*gSrcCursor)) ParseOldStyleParameters();
    }
  }
  i16 st = storage == kStorageLocalStatic || storage == kStorageFileStatic ? storage : static_cast<i16>(kStorageExtern);
  // Typed changes how callers push the arguments: both declarations must agree.
  const SymbolEntry* earlier = LookupSymbol(key, 0, &gGlobalSymTable);
  if (earlier != nullptr && ((earlier->flagWord & kFlag0Typed) != 0) != ((gCurFuncFlags[0] & kFlag0Typed) != 0))
    ReportSeriousWarningHere(kMsgTypedDiffers);
  SymbolEntry* declared =
      DeclareSymbol(fn.name, static_cast<i32>(fn.modifiers), type, 0, st, fn.dims, static_cast<u16>(fn.dimCount));
  KeepPlacement(declared, placement);
  if (gPrecompileMode != 0) MarkPrecompiled(declared, placement);
  if (declared != nullptr && (gCurFuncFlags[0] & kFlag0Typed) != 0) {
    NoteSymbolChange(declared);
    declared->flagWord = static_cast<u16>(declared->flagWord | kFlag0Typed);
  }
  if (declared != nullptr && CofuncField(gCurFuncFlags) != 0) NoteCofunctionSymbol(declared);
  SkipBlanks();
  bool body = *gSrcCursor == '{';
  if (body) {
    ConsumeChar();
    if (gDecl.paramsForbidBody) {
      ReportErrorHere(kMsgParameterWithoutName);
      --f.functionCount;
    }
    CompileBody(fn.name);
  } else if (*gSrcCursor != ';' && *gSrcCursor != ',') {
    ReportErrorHere(kMsgStatementEndExpected);
  }
  gStackDepth = 0;
  f.epilogDone = false;
  ClearLocalSymbols();
  ClearLocalTags();
  if (body) {
    EmitFarCallStubs(0);
    CheckUnresolved(1);
    SetFunctionEnd(fn.name, CurrentCodeAddress());
  }
  gDecl.curFunctionName = savedName;
  --gScopeLevel;
  return body ? 1 : 0;
}

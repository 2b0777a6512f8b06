#include "frontend/costatements.h"

#include <cstdio>
#include <string>

#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/operand.h"
#include "codegen/operand_move.h"
#include "codegen/emit_helpers.h"
#include "codegen/function_chains.h"
#include "codegen/value_move.h"
#include "frontend/cofunctions.h"
#include "frontend/declarations.h"
#include "frontend/emission.h"
#include "frontend/front_end_entries.h"
#include "frontend/front_end_state.h"
#include "frontend/statement_recovery.h"
#include "frontend/statements.h"
#include "frontend/text_helpers.h"
#include "compcore/input/char_class.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "image/slice_bodies.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

namespace {

enum : u8 { kModeOff = 0, kModeInitOn = 1, kModeAlwaysOn = 3 };
constexpr i16 kResumeOffset = 1;
// A slice's buffer: three words of the run time's, then the state block.
constexpr i16 kSliceHeaderSize = 6;
constexpr u32 kDefineGlobal = 2;

const CostateContext* gContext = nullptr;
u32 gCostateNumber = 0;
// Slice bodies around the statement being compiled (a costatement in one
// runs on the slice's stack too).
int gSliceBodies = 0;

std::string Label(const char* prefix, u32 number) { return CostateLabel(prefix, number); }

// Where a yield, waitfor or abort leaves: the cofunction's common exit
// directly in its body, else the costatement's leave point.
std::string LeaveLabel() { return gContext->cofunction ? CofunctionExitLabel() : Label("fbb", gContext->number); }

// A jump to a label of the construct (defined before or after).
void JumpTo(const std::string& label) { EmitFrontEndAsmLine("jp %s", label.c_str()); }

// The store of a resume record at state + 1: direct, "ld hl, nn; ld (mm),
// hl" per pair of bytes and "ld a, n; ld (mm), a" for a last single byte; in
// an indexed cofunction through HL, "ld (hl), n" per byte, "inc hl" between.
constexpr int kIndexedStateLoadLength = 9;
int StoreLength(int count) {
  if (gContext->indexed) return kIndexedStateLoadLength + kResumeOffset + count * 2 + count - 1;
  return count / 2 * 6 + count % 2 * 5;
}

void StoreIntoStateBlock(i16 offset, const u8* bytes, int count) {
  if (gContext->indexed) {
    LoadStateBlockAddress();
    for (int i = 0; i < offset; ++i) EmitFrontEndAsmLine("inc hl");
    for (int i = 0; i < count; ++i) {
      if (i != 0) EmitFrontEndAsmLine("inc hl");
      EmitFrontEndAsmLine("ld (hl), 0x%02x", bytes[i]);
    }
    return;
  }
  u16 target = static_cast<u16>(Addr24Logical(gContext->state) + offset);
  for (int i = 0; i + 1 < count; i += 2) {
    u8 code[] = {0x21, bytes[i], bytes[i + 1], 0x22, static_cast<u8>(target), static_cast<u8>(target >> 8)};
    EmitRawBytes(code, sizeof code);
    target = static_cast<u16>(target + 2);
  }
  if (count % 2 != 0) {
    u8 code[] = {0x3E, bytes[count - 1], 0x32, static_cast<u8>(target), static_cast<u8>(target >> 8)};
    EmitRawBytes(code, sizeof code);
  }
}

// Stores the record of the address `room` bytes after the store. The
// store's length is fixed, so the address is known before it is emitted.
}  // namespace

bool StoreResumeAddress(const char* what, int room, bool withStatus) {
  if (gContext == nullptr) {
    ReportErrorHere(kMsgNoCostateContext, what);
    return false;
  }
  int count = withStatus ? 5 : 4;
  // In the code's own view: a statement runs on past a page end up to its room check.
  ADDR24 resume = Addr24Step(CurrentCodeAddress(), StoreLength(count) + room);
  u8 record[5];
  ResumeRecord(resume, withStatus, record);
  StoreIntoStateBlock(kResumeOffset, record, count);
  return true;
}

i32 FuncBlkSize(SymbolEntry** type) {
  SymbolEntry* e = LookupSymbol("FuncBlk", 0, &gGlobalSymTable);
  if (e == nullptr || (e->kind != kSymLocalTypedef && e->kind != kSymGlobalTypedef) || e->type < 16) {
    ReportErrorHere(kMsgNoFuncBlkType);
    return 0;
  }
  *type = e;
  return DeclaredSize(e->modifiers, e->type, e->dims);
}

namespace {

// A variable named as a costatement's state block: a static FuncBlk. Reports
// why another one cannot be; the construct then ends (its body compiles as an
// ordinary statement).
bool CostateVariableTaken(const SymbolEntry* v, i32 funcBlkType, const char* name) {
  const u32 derivation = NearestDerivation(static_cast<u32>(v->modifiers));
  if (derivation == kDeriveArray) {
    ReportErrorHere(kMsgCostateVariableArray, name);
  } else if (v->type != funcBlkType) {
    ReportErrorHere(kMsgCostateVariableType, name, "FuncBlk");
  } else if (v->modifiers != 0 && (derivation != kDerivePointer || (static_cast<u32>(v->modifiers) >> 4) != 0)) {
    ReportErrorHere(kMsgCostateVariableIndirection, name, "FuncBlk");
  } else if (v->modifiers == 0 && v->kind == kSymAuto) {
    // The frame is gone at the next pass; the state would be lost.
    ReportErrorHere(kMsgCostateStateOnStack, "FuncBlk", name);
  } else if (v->modifiers != 0 || v->kind == kSymExtern) {
    ReportErrorHere(kMsgCostateVariableType, name, "FuncBlk");
  } else {
    return true;
  }
  return false;
}

// The code around a costatement's or slice's body: the entry through the
// run-time routine, the body, the exit that sets the construct on (B = 2) or
// off (B = 3) for its next pass, and the leave point.
void CompileFuncBlockBody(CostateEntry entry, bool slice) {
  if (!AddCostateEntry(entry)) ReportErrorHere(kMsgTooManyCostates);
  CostateContext context{gCostateNumber++, entry.stateBlock, slice, false};
  const CostateContext* outer = gContext;
  gContext = &context;
  JumpRecord leave;
  if (slice) {
    EmitRuntimeCall("__slice_entry");
    leave = EmitJump(gNoAddress, 0xC3, false);
  } else {
    LoadStateBlockAddress();
    EmitRuntimeCall("funcblk_entry");
    leave = EmitJump(gNoAddress, 0xCA, false);
  }
  const ADDR24 bodyStart = CurrentCodeAddress();
  if (slice) ++gSliceBodies;
  CompileStatementRestartable();
  if (slice) --gSliceBodies;
  DefineLabelHere(Label("fba", context.number));
  LoadStateBlockAddress();
  EmitFrontEndAsmLine("ld b, %d", entry.mode == kModeAlwaysOn ? 2 : 3);
  EmitRuntimeCall(slice ? "__slice_exit" : "funcblk_exit");
  // The body and its exit run on the slice's stack (the debugger's frame
  // offsets do not hold there).
  if (slice && gCompileKind == CompileKind::kFullBuild) AddSliceBody(bodyStart, CurrentCodeAddress());
  PatchJump(leave, CurrentCodeAddress());
  DefineLabelHere(Label("fbb", context.number));
  gContext = outer;
  gStatements.kind = kStmtPlain;
}

// One of the three words handed to __slice_entry: pushed, but owned by the
// run-time entry rather than by the function's own pushes.
void PushSliceWord(object value) {
  if (value.location != kLocPrimary) LoadPrimary(&value);
  PushObjectValue(&value);
  gStackDepth = static_cast<i16>(gStackDepth + 2);
}

// After an error in the arguments of a slice: the cursor goes past their
// closing parenthesis, so that the body compiles as an ordinary statement.
void SkipSliceArguments() {
  int depth = 1;
  while (*gSrcCursor != 0) {
    char c = *gSrcCursor;
    ConsumeChar();
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return;
  }
}

bool InSlice() { return gContext != nullptr && gContext->slice; }

void ResetCostatements() {
  gContext = nullptr;
  gCostateNumber = 0;
  gSliceBodies = 0;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/costatements",
                                            ResetCostatements);

struct InitsHook {
  InitsHook() { gEmitFuncblkInitsHook = EmitFuncblkInits; }
};
const InitsHook kInitsHook;

}  // namespace

std::string CostateLabel(const char* prefix, u32 number) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%04x", prefix, static_cast<unsigned>(number & 0xFFFF));
  return text;
}

const CostateContext* CurrentCostateContext() { return gContext; }

bool InsideSliceBody() { return gSliceBodies != 0; }

const CostateContext* InstallCostateContext(const CostateContext* context) {
  const CostateContext* previous = gContext;
  gContext = context;
  return previous;
}

void LoadStateBlockAddress() {
  if (gContext == nullptr) {
    ReportErrorHere(kMsgStateBlockWithoutContext);
    return;
  }
  if (!gContext->indexed) {
    EmitFrontEndAsmLine("ld hl, 0x%04x", Addr24Logical(gContext->state));
    return;
  }
  EmitFrontEndAsmLine("push bc");
  EmitFrontEndAsmLine("push ix");
  EmitFrontEndAsmLine("pop hl");
  EmitFrontEndAsmLine("ld bc, 0x%04x", gContext->indexedOffset);
  EmitFrontEndAsmLine("add hl, bc");
  EmitFrontEndAsmLine("pop bc");
}

void ResumeRecord(ADDR24 address, bool withStatus, u8* out) {
  u16 logical = Addr24Logical(address);
  out[0] = static_cast<u8>(logical);
  out[1] = static_cast<u8>(logical >> 8);
  out[2] = Addr24Bank(address);
  out[3] = static_cast<u8>(out[0] ^ out[1] ^ out[2]);
  if (withStatus) out[4] = 1;
}

void CompileCostatement() {
  // Its state block would be one for every instance.
  if (gContext != nullptr && gContext->indexed) ReportErrorHere(kMsgCostateInIndexedCofunction);
  SymbolEntry* funcBlk = nullptr;
  i32 size = FuncBlkSize(&funcBlk);
  if (size == 0) return;  // the body compiles as an ordinary statement
  CostateEntry entry{gNoAddress, kModeAlwaysOn};
  SkipBlanks();
  char name[kSymbolNameSize + 1] = {};
  bool named = false;
  bool optionRead = false;
  // An option where the name stands is reported, then taken as the option.
  if (MatchToken("always_on")) {
    optionRead = true;
  } else if (MatchToken("init_on")) {
    optionRead = true;
    entry.mode = kModeInitOn;
  }
  if (optionRead) {
    ReportErrorHere(kMsgCostateOptionAsName);
  } else if (IsIdentStart(*gSrcCursor)) {
    ReadIdentifier(name, 0);
    named = true;
  }
  ADDR24 state = gNoAddress;
  if (named) {
    SymbolEntry* v = LookupLocalThenGlobal(name, 0);
    if (v != nullptr) {
      if (!CostateVariableTaken(v, funcBlk->type, name)) return;
      state = v->address;
    } else {
      state = ReserveStaticData(size);
      SymbolEntry* e = DeclareSymbol(name, 0, static_cast<i16>(funcBlk->type), 0, kSymGlobal, nullptr, 0);
      if (e != nullptr) {
        NoteSymbolChange(e);
        e->address = state;
      }
      DefineSymbol(name, state, kDefineGlobal);
    }
    entry.mode = kModeOff;
  } else {
    state = ReserveStaticData(size);
  }
  SkipSpacesTabs();
  if (optionRead) {
  } else if (MatchToken("always_on")) {
    entry.mode = kModeAlwaysOn;
  } else if (MatchToken("init_on")) {
    entry.mode = kModeInitOn;
  } else if (IsIdentStart(*gSrcCursor)) {
    char word[kSymbolNameSize + 1] = {};
    ReadIdentifier(word, 0);
    ReportErrorHere(kMsgCostateOption, word);
  }
  entry.stateBlock = state;
  CompileFuncBlockBody(entry, false);
}

void CompileSlice() {
  if (!TakeChar('(')) {
    ReportErrorHere(kMsgSliceParenExpected);
    return;
  }
  SymbolEntry* funcBlk = nullptr;
  if (FuncBlkSize(&funcBlk) == 0) return;
  object first{};
  Expressions().CompileExpressionString(&first, 0);
  ADDR24 buffer = gNoAddress;
  object size{};
  if (!IsDirect(&first)) {
    // A buffer of the program's: its address is the slice's.
    // An array in static memory: its address is known now. (A pointer's
    // buffer is not, so the state block could not be addressed directly.)
    if (first.symbol == nullptr || OutermostKind(&first) != kDeriveArray || first.location == kLocExtern ||
        !IsMemoryLocation(&first, first.location)) {
      ReportErrorHere(kMsgSliceBufferNotMemory);
      SkipSliceArguments();
      return;
    }
    buffer = Addr24Add(first.symbol->address, first.value);
    PushSliceWord(MakeObject::FromAddress(buffer));
    if (!TakeChar(',')) {
      ReportErrorHere(kMsgSliceCommaExpected);
      SkipSliceArguments();
      return;
    }
    Expressions().CompileExpressionString(&size, 0);
    if (size.location != kLocConstant || !IsIntegralConstant(&size)) {
      ReportErrorHere(kMsgSliceSizeNotConstant);
      SkipSliceArguments();
      return;
    }
  } else {
    size = first;
    if (size.location != kLocConstant || !IsIntegralConstant(&size)) {
      ReportErrorHere(kMsgSliceSizeNotConstant);
      SkipSliceArguments();
      return;
    }
    buffer = ReserveStaticData(static_cast<i32>(size.value & 0xFFFF));
    PushSliceWord(MakeObject::FromAddress(buffer));
  }
  PushSliceWord(MakeObject::FromInt(size.value));
  if (!TakeChar(',')) {
    ReportErrorHere(kMsgSliceCommaExpected);
    return;
  }
  object ticks{};
  Expressions().CompileExpressionString(&ticks, 0);
  ConvertObject(&ticks, kTypeInt, false, 0);
  PushSliceWord(ticks);
  if (!TakeChar(')')) ReportErrorHere(kMsgDeclParenExpected);
  CompileFuncBlockBody(CostateEntry{Addr24Add(buffer, kSliceHeaderSize), kModeAlwaysOn}, true);
}

void CompileWaitfor() {
  const u16 line = GetSourceLine();
  const char* start = gSrcCursor;
  // The record resumes at the condition, right after the store. A refused
  // waitfor emits nothing: its condition is passed over.
  if (RefusedInEverytime("waitfor") || !StoreResumeAddress("waitfor", 0, true)) {
    SkipRestOfStatement(line, start);
    return;
  }
  if (!TakeChar('(')) ReportErrorHere(kMsgCharExpected, '(');
  EmitDebugPointHere(0);
  JumpRecord done;
  Expressions().CompileConditionalBranch(&done, gNoAddress, 1, ")");
  if (InSlice()) {
    LoadStateBlockAddress();
    EmitRuntimeCall("__slice_waitfor");
  } else {
    EmitFrontEndAsmLine("xor a");
    JumpTo(LeaveLabel());
  }
  PatchJump(done, CurrentCodeAddress());
  ExpectStatementEnd();
}

void CompileYield() {
  // The record resumes after the jump to the leave point.
  constexpr int kJumpLength = 3;
  if (RefusedInEverytime("yield")) {
  } else if (InSlice()) {
    LoadStateBlockAddress();
    EmitRuntimeCall("__slice_yield");
  } else if (gContext != nullptr && gContext->cofunction) {
    // After "xor a" and the jump to the cofunction's exit.
    StoreResumeAddress("yield", kJumpLength + 1, false);
    EmitFrontEndAsmLine("xor a");
    JumpTo(LeaveLabel());
  } else if (StoreResumeAddress("yield", kJumpLength, false)) {
    JumpTo(LeaveLabel());
  }
  ExpectStatementEnd();
}

void CompileAbort() {
  if (RefusedInEverytime("abort")) {
  } else if (gContext == nullptr) {
    ReportErrorHere(kMsgNoCostateContext, "abort");
  } else if (InSlice()) {
    LoadStateBlockAddress();
    EmitRuntimeCall("__slice_abort");
  } else if (gContext->cofunction) {
    EmitFrontEndAsmLine("ld a, 1");
    JumpTo(LeaveLabel());
  } else {
    JumpTo(Label("fba", gContext->number));
  }
  ExpectStatementEnd();
}

void EmitFuncblkInits() {
  auto& table = gSideTables.costates;
  if (table.empty()) return;
  EmitRuntimeCall("funcblk_init");
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    u16 logical = Addr24Logical(it->stateBlock);
    if (logical == 0) continue;
    u8 row[] = {static_cast<u8>(logical), static_cast<u8>(logical >> 8),
                static_cast<u8>(it->mode == kModeOff ? 3 : 2)};
    EmitRawBytes(row, sizeof row);
  }
  const u8 end[] = {0, 0, 0};
  EmitRawBytes(end, sizeof end);
  table.clear();
}

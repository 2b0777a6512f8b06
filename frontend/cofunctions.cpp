#include "frontend/cofunctions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/function_chains.h"
#include "codegen/operand.h"
#include "codegen/value_move.h"
#include "frontend/costatements.h"
#include "frontend/emission.h"
#include "frontend/front_end_state.h"
#include "frontend/function_compiler.h"
#include "frontend/statement_debug_state.h"
#include "frontend/statements.h"
#include "frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

namespace {

// The frame of an instance: locals, 4 bytes (the caller's state block and
// call index), the parameters, 2 spare bytes, the state block.
constexpr i16 kFrameOverhead = 19;
constexpr i16 kStateAfterParameters = 6;
// The cofunction's status in A at its common exit.
constexpr u8 kReturned = 0x18;

// Offset in the caller's state block of the instance an indexed call names,
// from its index expression to its call.
constexpr i16 kInstanceScratch = 11;
// A symbol's flag word: the cofunction is single-user.
constexpr u16 kSymbolSingleUser = 0x0010;

struct CofunctionState {
  u32 number = 0;  // names the common exit "cofr%04x"
  CostateContext context;
  const CostateContext* outer = nullptr;
  bool active = false;
  bool singleUser = false;
  int instances = 0;
  ADDR24 frames = 0;
  i16 frameSize = 0;
  i16 localsSize = 0;
  ADDR24 everytime = 0;  // the blocks' addresses, 0 when none
  ADDR24 abandon = 0;
  bool inEverytime = false;
  i16 room = 0;  // the bytes reserved after the caller's IX
};
CofunctionState gCofunction;

// The bytes of room after the caller's IX that put the caller's state block
// where the prolog routines read it: a call through a bouncer leaves 5 bytes
// of linkage on the Quendle, 6 on the Z180; a root call 2.
// The return of the entry and of the loop-chain fragments: a far one from a
// Quendle cofunction in extended memory.
void EmitCofunctionReturn() { EmitFrontEndAsmLine(CompilingXmemFunction() && IsQuendle() ? "lret" : "ret"); }

i16 EntryRoom() {
  // A far call straight into extended memory leaves 3 bytes of linkage.
  if (CompilingXmemFunction()) return XmemWithoutBouncers() ? 2 : 0;
  return gTargetCpuKind == CpuKind::Z180 ? 4 : 3;
}

// The instance named by the index of the cofunction call being compiled.
struct PendingIndex {
  const SymbolEntry* callee = nullptr;
  bool constant = false;
  i32 value = 0;
};
PendingIndex gPendingIndex;

// The waitfordone being compiled.
struct WaitfordoneState {
  i32 number = 0;
  i16 callIndex = 0;
  ADDR24 headerAddr = gNoAddress;
  std::vector<const SymbolEntry*> callees;  // one instance serves one call at a time
  ADDR24 busyByte = gNoAddress;             // the last busy byte of its single-user calls
  i16 busyCount = 0;
};
WaitfordoneState gWfd;

void ResetCofunctions() {
  gCofunction = CofunctionState{};
  gWfd = WaitfordoneState{};
  gPendingIndex = PendingIndex{};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/cofunctions",
                                            ResetCofunctions);

std::string WfdLabel(const char* suffix) {
  char text[32];
  std::snprintf(text, sizeof text, "wfd%03x_%s", static_cast<unsigned>(gWfd.number & 0xFFF), suffix);
  return text;
}

std::string WfdStoreLabel() {
  char text[32];
  std::snprintf(text, sizeof text, "wfd%03x%03x_1", static_cast<unsigned>(gWfd.number & 0xFFF),
                static_cast<unsigned>(gWfd.callIndex & 0xFFF));
  return text;
}

// Stack bytes dropped without touching A, the flags' use after, or the
// alternate registers (HL' holds a cofunction's value).
void DropStackBytes(i16 n) {
  if (n <= 0) return;
  if (IsQuendle()) {
    for (int left = n; left > 0; left -= 127) EmitFrontEndAsmLine("add sp, %d", left > 127 ? 127 : left);
    return;
  }
  for (int i = 0; i < n / 2; ++i) EmitFrontEndAsmLine("pop bc");
  if (n % 2 != 0) EmitFrontEndAsmLine("inc sp");
}

// What a call pushes after its arguments: the instance and the call's
// index, a single-user call's busy byte, the caller's state block.
i16 ProtocolBytes(const CofunctionCall* call) { return call->singleUser ? 6 : 4; }

void ReserveStackBytes(i16 n) {
  if (IsQuendle()) {
    EmitFrontEndAsmLine("add sp, %d", -n);
    return;
  }
  for (int i = 0; i < n; ++i) EmitFrontEndAsmLine("dec sp");
}

SymbolEntry* FindSymbol(const char* name) {
  return LookupLocalThenGlobal(name, 0);
}

bool IsSingleUserSymbol(const SymbolEntry* e) { return e != nullptr && (e->flagWord & kSymbolSingleUser) != 0; }

// One element: [variable '='] call. The assignment form stores the call's
// value (HL') in the variable when the call has just returned.
void CompileWaitforDoneElement(i16 firstDone) {
  SkipBlanks();
  char* start = gSrcCursor;
  char name[kSymbolNameSize + 1] = {};
  if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(name, 0) == 0) {
    ReportErrorHere(kMsgWfdElementName);
    PassItemText();
    return;
  }
  SymbolEntry* variable = FindSymbol(name);
  bool assignment = variable != nullptr && !IsCofunctionSymbol(variable) && variable->type != 11 &&
                    (variable->modifiers & 0x0F) != kDeriveFunction && PeekChar() == '=' && PeekNextChar() != '=';
  JumpRecord pastElement;
  if (assignment) {
    TakeChar('=');
    SkipBlanks();
    start = gSrcCursor;
    if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(name, 0) == 0) {
      ReportErrorHere(kMsgWfdElementName);
      PassItemText();
      return;
    }
  }
  SymbolEntry* callee = FindSymbol(name);
  gSrcCursor = start;
  if (!IsCofunctionSymbol(callee)) {
    ReportErrorHere(kMsgWfdNotCofunctionCall);
  } else if (SymbolInstances(callee) > 1 || IsSingleUserSymbol(callee)) {
    // Calls of other instances, or calls that wait for the one in turn.
  } else if (std::find(gWfd.callees.begin(), gWfd.callees.end(), callee) != gWfd.callees.end()) {
    ReportErrorHere(kMsgCofunctionCalledTwice, name);
  } else {
    gWfd.callees.push_back(callee);
  }
  JumpRecord overStore;
  if (assignment) {
    overStore = EmitJump(gNoAddress, 0xC3, false);
    DefineLabelHere(WfdStoreLabel());
    EmitFrontEndAsmLine("exx");
    object value = MakeObject::FromParts(callee != nullptr ? callee->type : kTypeInt, 0, kLocPrimary, false);
    object target = MakeObject::FromSymbol(variable);
    ConvertObject(&value, target.type, target.indirection != 0, 0);
    StoreValueInto(&target);
    if (firstDone != 0) {
      EmitFrontEndAsmLine("jp %s", WfdLabel("done").c_str());
    } else {
      pastElement = EmitJump(gNoAddress, 0xC3, false);
    }
    PatchJump(overStore, CurrentCodeAddress());
  }
  object call{};
  Expressions().CompileExpressionString(&call, 0);
  EmitFrontEndAsmLine("or a");
  EmitFrontEndAsmLine("jp m, %s", WfdLabel("done").c_str());
  if (assignment) {
    EmitFrontEndAsmLine("jp z, %s", WfdStoreLabel().c_str());
    if (firstDone == 0) PatchJump(pastElement, CurrentCodeAddress());
  } else if (firstDone != 0) {
    // The first call to return ends the waitforfirstdone.
    EmitFrontEndAsmLine("jp z, %s", WfdLabel("done").c_str());
  }
}

// The '}' that ends a list: a ';' in its place ends the enclosing statement.
void CloseList() {
  NoteBracket('}', GetSourceLine(), GetSourceColumn());
  *gSrcCursor = ';';
}

// Passes a list that is not compiled, up to its '}' (then as CloseList).
void SkipList() {
  int depth = 1;
  while (*gSrcCursor != 0) {
    if (*gSrcCursor == '{') ++depth;
    if (*gSrcCursor == '}' && --depth == 0) {
      CloseList();
      return;
    }
    ConsumeChar();
  }
}

}  // namespace

bool CompilingCofunction() { return CofuncField(gCurFuncFlags) != 0; }

bool InEverytimeBlock() { return gCofunction.inEverytime; }

bool RefusedInEverytime(const char* what) {
  if (!gCofunction.inEverytime) return false;
  ReportErrorHere(kMsgInEverytime, what);
  return true;
}

int CofunctionInstances(const object* callee) {
  return callee->location != kLocPushed ? SymbolInstances(callee->symbol) : 0;
}

int SymbolInstances(const SymbolEntry* e) { return e != nullptr ? (e->flagWord >> 7) & 0x3F : 0; }

bool IsCofunctionSymbol(const SymbolEntry* e) { return SymbolInstances(e) != 0 || IsSingleUserSymbol(e); }

void NoteCofunctionSymbol(SymbolEntry* e) {
  NoteSymbolChange(e);
  e->flagWord = static_cast<u16>((e->flagWord & ~(0x3F << 7)) | (CofuncField(gCurFuncFlags) << 7));
  e->flagWord = static_cast<u16>(e->flagWord & ~kSymbolSingleUser);
  if ((gCurFuncFlags[2] & kFlag2Scofunc) != 0) e->flagWord = static_cast<u16>(e->flagWord | kSymbolSingleUser);
}

std::string CofunctionExitLabel() { return CostateLabel("cofr", gCofunction.number); }

void BeginCofunctionSections() {
  gCofunction.everytime = 0;
  gCofunction.abandon = 0;
}

bool CompileCofunctionSection() {
  SkipBlanks();
  bool everytime = MatchToken("everytime");
  if (!everytime && !MatchToken("abandon")) return false;
  const char* word = everytime ? "everytime" : "abandon";
  SkipBlanks();
  if (!TakeChar('{')) {
    ReportErrorHere(kMsgSectionBraceExpected, word);
    return true;
  }
  ADDR24& block = everytime ? gCofunction.everytime : gCofunction.abandon;
  if (block != 0) ReportErrorHere(everytime ? kMsgSecondEverytime : kMsgSecondAbandon);
  // Both are called with IX at the instance's frame and return.
  block = CurrentCodeAddress();
  gCofunction.inEverytime = everytime;
  gStackDepth = 0;
  CompileBlock();
  gCofunction.inEverytime = false;
  EmitFrontEndAsmLine("ret");
  return true;
}

void EmitCofunctionEntry(const char* name, i16 localsSize, i16 paramBytes) {
  // A watch compile reads the header for the frame's layout only: the
  // cofunction runs already, IX at its instance's frame.
  if (gFunction.watchExpression) return;
  int instances = CofuncField(gCurFuncFlags);
  bool singleUser = (gCurFuncFlags[2] & kFlag2Scofunc) != 0;
  i16 frameSize = static_cast<i16>(localsSize + paramBytes + kFrameOverhead);
  ADDR24 frames = ReserveStaticData(instances * frameSize);
  // The descriptor: instances, parameter bytes, local bytes, the frames + locals.
  ADDR24 descriptor = CurrentCodeAddress();
  u8 head[] = {static_cast<u8>(instances), static_cast<u8>(paramBytes), static_cast<u8>(paramBytes >> 8),
               static_cast<u8>(localsSize), static_cast<u8>(localsSize >> 8)};
  EmitRawBytes(head, sizeof head);
  for (int i = 0; i < instances; ++i) {
    u16 word = static_cast<u16>(Addr24Logical(frames) + i * frameSize + localsSize);
    u8 bytes[] = {static_cast<u8>(word), static_cast<u8>(word >> 8)};
    EmitRawBytes(bytes, sizeof bytes);
  }
  ADDR24 entry = CurrentCodeAddress();
  if (CompilingXmemFunction()) entry = EmitXmemEntry(name, entry);
  if (SymbolEntry* e = LookupSymbol(name, 0, &gGlobalSymTable); e != nullptr) {
    NoteSymbolChange(e);
    e->address = entry;
  }
  DefineSymbol(name, entry, 2);
  ++gCofunction.number;
  gCofunction.singleUser = singleUser;
  gCofunction.instances = instances;
  gCofunction.frames = frames;
  gCofunction.frameSize = frameSize;
  gCofunction.localsSize = localsSize;
  SymbolEntry* funcBlk = nullptr;
  gCofunction.active = FuncBlkSize(&funcBlk) != 0;
  if (gCofunction.active) {
    u16 fromFrame = static_cast<u16>(paramBytes + kStateAfterParameters);
    u16 state = static_cast<u16>(Addr24Logical(frames) + localsSize + fromFrame);
    gCofunction.context = CostateContext{gCofunction.number, MakeAddr24(0, state), false, true, instances > 1,
                                         fromFrame};
    gCofunction.outer = InstallCostateContext(&gCofunction.context);
  }
  // push ix; room that makes a root call look like one through a bouncer;
  // the everytime block; the descriptor.
  gCofunction.room = EntryRoom();
  EmitFrontEndAsmLine("push ix");
  if (gCofunction.room != 0) ReserveStackBytes(gCofunction.room);
  EmitFrontEndAsmLine("ld de, 0x%04x", Addr24Logical(gCofunction.everytime));
  EmitFrontEndAsmLine("push de");
  EmitFrontEndAsmLine("ld de, 0x%04x", Addr24Logical(descriptor));
  EmitFrontEndAsmLine("push de");
  EmitRuntimeCall(singleUser ? "scofprolog_" : "cofprolog_");
  EmitFrontEndAsmLine("jp %s", CofunctionExitLabel().c_str());
}

void EmitCofunctionEpilogue() {
  if (!gCofunction.active) {
    EmitFrontEndAsmLine("ret");
    return;
  }
  EmitFrontEndAsmLine("exx");
  EmitFrontEndAsmLine("ld a, 0x%02x", kReturned);
  LoadStateBlockAddress();
  EmitFrontEndAsmLine("set 0, (hl)");
  EmitFrontEndAsmLine("set 1, (hl)");
  DefineLabelHere(CofunctionExitLabel());
  LoadStateBlockAddress();
  EmitRuntimeCall(gCofunction.singleUser ? "scofepilog_" : "cofepilog_");
  // The descriptor, the everytime word and the room; then the caller's IX.
  DropStackBytes(static_cast<i16>(4 + gCofunction.room));
  EmitFrontEndAsmLine("pop ix");
  EmitCofunctionReturn();
}

namespace {

// The loop chains of a single-user cofunction, for each instance: the check
// that ends one its owner no longer calls, and the set-up that frees it
// (also at start-up).
void EmitSingleUserFragments() {
  for (int i = 0; i < gCofunction.instances; ++i) {
    u16 frame = static_cast<u16>(Addr24Logical(gCofunction.frames) + i * gCofunction.frameSize +
                                 gCofunction.localsSize);
    u16 state = static_cast<u16>(frame + gCofunction.context.indexedOffset);
    AddSegchainFunction("_loophead", CurrentCodeAddress());
    EmitFrontEndAsmLine("ld hl, 0x%04x", frame);
    EmitFrontEndAsmLine("push hl");
    EmitFrontEndAsmLine("ld hl, 0x%04x", Addr24Logical(gCofunction.abandon));
    EmitFrontEndAsmLine("push hl");
    EmitFrontEndAsmLine("ld hl, 0x%04x", gCofunction.abandon != 0 ? Addr24Bank(gCofunction.abandon) : 0);
    EmitFrontEndAsmLine("push hl");
    EmitFrontEndAsmLine("ld hl, 0x%04x", state);
    EmitFrontEndAsmLine("push hl");
    EmitRuntimeCall("__scofabandon");
    DropStackBytes(8);
    EmitCofunctionReturn();
    AddSegchainFunction("_loopinit", CurrentCodeAddress());
    AddSegchainFunction(kGlobalInitChain, CurrentCodeAddress());
    EmitFrontEndAsmLine("ld hl, 0x%04x", state);
    EmitFrontEndAsmLine("dec hl");
    EmitFrontEndAsmLine("ld (hl), 0xff");
    EmitCofunctionReturn();
  }
}

}  // namespace

void EndCofunction() {
  if (gCofunction.active) {
    if (gCofunction.singleUser) EmitSingleUserFragments();
    InstallCostateContext(gCofunction.outer);
  }
  gCofunction.active = false;
  gCofunction.outer = nullptr;
}

void CompileCofunctionIndex(object* callee, object* index) {
  int instances = CofunctionInstances(callee);
  const char* name = callee->symbol != nullptr ? callee->symbol->name : "";
  if (instances == 1) ReportErrorHere(kMsgCofunctionNotIndexed, name);
  gPendingIndex = PendingIndex{callee->symbol, true, 0};
  if (index->location == kLocConstant && IsIntegralConstant(index)) {
    ConvertObject(index, kTypeInt, false, 0);
    gPendingIndex.value = static_cast<i16>(index->value);
    if (gPendingIndex.value < 0 || gPendingIndex.value >= instances) ReportErrorHere(kMsgIndexOutOfBounds);
    return;
  }
  if (CurrentCostateContext() == nullptr) return;  // the call reports it
  // The instance into the caller's state block until the call: an index
  // past 255 becomes FFh, which no instance has.
  if (index->location != kLocPrimary) LoadPrimary(index);
  ConvertObject(index, kTypeInt, false, 0);
  std::string low = MakeInternalLabel(".VKLAB");
  EmitFrontEndAsmLine("ld a, h");
  EmitFrontEndAsmLine("or a");
  EmitFrontEndAsmLine("jr z, %s", low.c_str());
  EmitFrontEndAsmLine("ld l, 0xff");
  DefineLabelHere(low);
  EmitFrontEndAsmLine("ld a, l");
  LoadStateBlockAddress();
  EmitFrontEndAsmLine("ld bc, %d", kInstanceScratch);
  EmitFrontEndAsmLine("add hl, bc");
  EmitFrontEndAsmLine("ld (hl), a");
  gPendingIndex.constant = false;
}

void ForgetCofunctionIndex() { gPendingIndex = PendingIndex{}; }

void CofunctionCallStart(CofunctionCall* call, const object* callee, bool hasArguments) {
  *call = CofunctionCall{};
  call->singleUser = IsSingleUserSymbol(callee->symbol);
  call->instances = CofunctionInstances(callee);
  if (gPendingIndex.callee == callee->symbol && callee->symbol != nullptr) {
    call->indexed = true;
    call->constantIndex = gPendingIndex.constant;
    call->instance = gPendingIndex.value;
  } else if (call->instances > 1) {
    ReportErrorHere(kMsgCofunctionIndexMissing, callee->symbol->name);
  }
  gPendingIndex = PendingIndex{};
  if (gWfd.headerAddr == gNoAddress) ReportErrorHere(kMsgCofunctionOutsideWfd);
  if (CurrentCostateContext() == nullptr) return;
  if (call->singleUser) {
    // A busy byte of the call's own: FFh until the call has started the
    // cofunction, which takes its arguments then.
    call->busyByte = ReserveStaticData(1);
    gWfd.busyByte = call->busyByte;
    ++gWfd.busyCount;
  }
  if (!hasArguments) return;
  if (call->singleUser) {
    EmitFrontEndAsmLine("ld hl, 0x%04x", Addr24Logical(call->busyByte));
    EmitFrontEndAsmLine("ld a, (hl)");
    EmitFrontEndAsmLine("inc a");
    call->skip = EmitJump(gNoAddress, 0xC2, false);
  } else {
    // The arguments go to the cofunction only when the waitfordone starts.
    LoadStateBlockAddress();
    EmitFrontEndAsmLine("bit 7, (hl)");
    call->skip = EmitJump(gNoAddress, 0xCA, false);
  }
  call->skipArguments = true;
}

void CofunctionCallArgumentsDone(CofunctionCall* call) {
  if (call->skipArguments) PatchJump(call->skip, CurrentCodeAddress());
}

void CofunctionCallIdentify(const CofunctionCall* call) {
  bool context = CurrentCostateContext() != nullptr;
  if (call->indexed && !call->constantIndex && context) {
    LoadStateBlockAddress();
    EmitFrontEndAsmLine("ld bc, %d", kInstanceScratch);
    EmitFrontEndAsmLine("add hl, bc");
    EmitFrontEndAsmLine("ld b, (hl)");
  } else {
    EmitFrontEndAsmLine("ld b, %d", call->indexed ? call->instance & 0xFF : 0);
  }
  EmitFrontEndAsmLine("ld c, %d", gWfd.callIndex & 0xFF);
  EmitFrontEndAsmLine("push bc");
  if (call->singleUser) {
    EmitFrontEndAsmLine("ld hl, 0x%04x", context ? Addr24Logical(call->busyByte) : 0);
    EmitFrontEndAsmLine("push hl");
  }
  if (context) {
    LoadStateBlockAddress();
  } else {
    EmitFrontEndAsmLine("ld hl, 0");
  }
  EmitFrontEndAsmLine("push hl");
  gStackDepth = static_cast<i16>(gStackDepth - ProtocolBytes(call));
}

void CofunctionCallFinish(const CofunctionCall* call, i16 argumentBytes) {
  EmitFrontEndAsmLine("ex af, af'");
  EmitFrontEndAsmLine("rla");
  if (argumentBytes > 0) {
    // Carry: the arguments were not pushed on this pass.
    JumpRecord kept = EmitJump(gNoAddress, 0xDA, false);
    DropStackBytes(argumentBytes);
    PatchJump(kept, CurrentCodeAddress());
  }
  DropStackBytes(ProtocolBytes(call));
  gStackDepth = static_cast<i16>(gStackDepth + ProtocolBytes(call));
}

void CostateExpressionCompiler::CompileWaitfordoneExpr(object* result, i16 firstDone) {
  gWfd.callIndex = 0;
  gWfd.callees.clear();
  gWfd.number = ++gSideTables.wfdNumber;
  *result = MakeObject::FromInt(0);
  result->location = kLocPrimary;
  if (RefusedInEverytime("waitfordone")) {
    if (TakeChar('{')) SkipList();
    return;
  }
  if (CurrentCostateContext() == nullptr) {
    ReportErrorHere(kMsgNoCostateContext, "waitfordone");
    if (TakeChar('{')) SkipList();
    return;
  }
  FlushPendingValue();
  bool list = TakeChar('{');
  // The busy bytes of its single-user calls, known after the list: the last
  // one (they lie from there upward) and their number.
  gWfd.busyByte = gNoAddress;
  gWfd.busyCount = 0;
  ADDR24 busySite = Addr24Add(CurrentCodeAddress(), 1);
  EmitFrontEndAsmLine("ld hl, 0");
  EmitFrontEndAsmLine("push hl");
  ADDR24 countSite = Addr24Add(CurrentCodeAddress(), 1);
  EmitFrontEndAsmLine("ld hl, 0");
  EmitFrontEndAsmLine("push hl");
  LoadStateBlockAddress();
  EmitRuntimeCall("__wfdheader");
  ADDR24 header = CurrentCodeAddress();
  gWfd.headerAddr = header;
  LoadStateBlockAddress();
  EmitFrontEndAsmLine("set 5, (hl)");
  for (;;) {
    if (list && PeekChar() == '}') break;
    EmitDebugPointHere(0);
    ++gWfd.callIndex;
    CompileWaitforDoneElement(firstDone);
    if (!list || !TakeChar(';')) break;
  }
  if (list) {
    if (PeekChar() == '}') {
      CloseList();
    } else {
      ReportErrorHere(kMsgWfdListUnclosed);
    }
  }
  if (gWfd.busyCount != 0) {
    StoreWord(busySite, Addr24Logical(gWfd.busyByte));
    StoreWord(countSite, static_cast<u16>(gWfd.busyCount));
  }
  // The tail: all done, else yield and go on at the header's end.
  LoadStateBlockAddress();
  EmitFrontEndAsmLine("res 7, (hl)");
  EmitFrontEndAsmLine("bit 5, (hl)");
  EmitFrontEndAsmLine("jp nz, %s", WfdLabel("done").c_str());
  const CostateContext* context = CurrentCostateContext();
  if (context->slice) {
    LoadStateBlockAddress();
    EmitRuntimeCall("__slice_yield");
  } else if (context->cofunction) {
    StoreResumeAddress("waitfordone", 4, false);
    EmitFrontEndAsmLine("xor a");
    EmitFrontEndAsmLine("jp %s", CofunctionExitLabel().c_str());
  } else {
    StoreResumeAddress("waitfordone", 3, false);
    EmitFrontEndAsmLine("jp %s", CostateLabel("fbb", context->number).c_str());
  }
  EmitJump(header, 0xC3, false);
  DefineLabelHere(WfdLabel("done"));
  LoadStateBlockAddress();
  EmitFrontEndAsmLine("ld b, 0");
  EmitFrontEndAsmLine("ld c, 0xa");
  EmitFrontEndAsmLine("add hl, bc");
  // The result byte, sign-extended.
  EmitFrontEndAsmLine("ld l, (hl)");
  EmitFrontEndAsmLine("ld a, l");
  EmitFrontEndAsmLine("rla");
  EmitFrontEndAsmLine("sbc a, a");
  EmitFrontEndAsmLine("ld h, a");
  DefineLabelHere(WfdLabel("abort"));
  gWfd.headerAddr = gNoAddress;
}

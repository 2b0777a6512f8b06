/*
 * Emits the Z80 code for both sides of a cofunction call. On the callee side, EmitCofunctionEntry
 * lays out the static frame, descriptor and prologue and installs the body's costate context,
 * EmitCofunctionEpilogue closes the body, and EndCofunction puts the former context back. On the
 * caller side, CompileWaitfordoneExpr emits a loop over its calls that yields between passes. The
 * CofunctionCall functions emit the protocol around a call and read the call index from gWfd,
 * which the loop sets before it compiles an element. The state block's flag bits carry the
 * progress from one pass to the next.
 */
#include "compcore/frontend/cofunctions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand.h"
#include "codegen/value_move.h"
#include "compcore/frontend/costatements.h"
#include "compcore/frontend/emission.h"
#include "compcore/frontend/front_end_state.h"
#include "compcore/frontend/function_compiler.h"
#include "compcore/frontend/statement_debug_state.h"
#include "compcore/frontend/statements.h"
#include "compcore/frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/input_foreign_state.h"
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
// The 4 bytes before the parameters and the 2 spare bytes after them. Out of kFrameOverhead, 19 -
// 6 leaves 13 bytes for the state block.
constexpr i16 kStateAfterParameters = 6;
// The cofunction's status in A at its common exit.
constexpr u8 kReturned = 0x18;

// The state of the cofunction being compiled. The number goes up at each entry and is kept by
// EndCofunction, so that successive exit labels differ. The context is installed by address and
// therefore has to live here, not in a local of EmitCofunctionEntry.
struct CofunctionState {
  u32 number = 0;  // names the common exit "cofr%04x"
  CostateContext context;
  const CostateContext* outer = nullptr;
  bool active = false;
};
CofunctionState gCofunction;

// The waitfordone being compiled.
struct WaitfordoneState {
  i32 number = 0;
  i16 callIndex = 0;
  // Also the sign that a waitfordone is being compiled: gNoAddress outside one, which makes
  // CofunctionCallStart report an error.
  ADDR24 headerAddr = gNoAddress;
  std::vector<const SymbolEntry*> callees;  // one instance serves one call at a time
};
WaitfordoneState gWfd;

void ResetCofunctions() {
  gCofunction = CofunctionState{};
  gWfd = WaitfordoneState{};
}
const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/cofunctions", ResetCofunctions);

// Number 0x2A with the suffix "done" gives "wfd02a_done".
std::string WfdLabel(const char* suffix) {
  char text[32];
  std::snprintf(text, sizeof text, "wfd%03x_%s", static_cast<unsigned>(gWfd.number & 0xFFF), suffix);
  return text;
}

// The label of one element's store code. It needs the call index too, since a list can hold
// several assignments: call 1 of waitfordone 2 gives "wfd002001_1".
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
    // The displacement is a signed byte, so a large count is split: 300 becomes 127, 127 and 46.
    for (int left = n; left > 0; left -= 127) EmitFrontEndAsmLine("add sp, %d", left > 127 ? 127 : left);
    return;
  }
  // Whole words go by pop, which destroys BC, and an odd byte by inc sp: 7 bytes take three pops
  // and one inc sp. None of these changes the flags.
  for (int i = 0; i < n / 2; ++i) EmitFrontEndAsmLine("pop bc");
  if (n % 2 != 0) EmitFrontEndAsmLine("inc sp");
}

// The count is not split here as it is in DropStackBytes, so n must fit the signed byte of "add
// sp"; the prologue asks for 3.
void ReserveStackBytes(i16 n) {
  if (IsQuendle()) {
    EmitFrontEndAsmLine("add sp, %d", -n);
    return;
  }
  for (int i = 0; i < n; ++i) EmitFrontEndAsmLine("dec sp");
}

// Locals are searched first, so a local name hides a global one.
SymbolEntry* FindSymbol(const char* name) {
  SymbolEntry* e = LookupSymbol(name, 0, &gLocalSymTable);
  return e != nullptr ? e : LookupSymbol(name, 0, &gGlobalSymTable);
}

// Bits 7 to 12 of the flag word hold the instance count; a count of 0 marks an ordinary function.
// 0x0080 therefore means one instance.
bool IsCofunctionSymbol(const SymbolEntry* e) { return e != nullptr && ((e->flagWord >> 7) & 0x3F) != 0; }

// One element: [variable '='] call. The assignment form stores the call's
// value (HL') in the variable when the call has just returned.
void CompileWaitforDoneElement(i16 firstDone) {
  SkipBlanks();
  char* start = gSrcCursor;
  char name[kSymbolNameSize + 1] = {};
  if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(name, 0) == 0) {
    ReportErrorHere(kMsgWfdElementName);
    return;
  }
  SymbolEntry* variable = FindSymbol(name);
  // The name is a destination only if it is neither a cofunction, a label nor a function and a
  // single '=' follows. Otherwise the same name is taken as the callee.
  bool assignment = variable != nullptr && !IsCofunctionSymbol(variable) && variable->type != 11 &&
                    (variable->modifiers & 0x0F) != kDeriveFunction && PeekChar() == '=' && PeekNextChar() != '=';
  JumpRecord pastElement;
  if (assignment) {
    TakeChar('=');
    SkipBlanks();
    start = gSrcCursor;
    if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(name, 0) == 0) {
      ReportErrorHere(kMsgWfdElementName);
      return;
    }
  }
  SymbolEntry* callee = FindSymbol(name);
  // Back to the callee's name, which was read only to look it up; the expression compiler has to
  // see the whole call.
  gSrcCursor = start;
  if (!IsCofunctionSymbol(callee)) {
    ReportErrorHere(kMsgWfdNotCofunctionCall);
  } else if (std::find(gWfd.callees.begin(), gWfd.callees.end(), callee) != gWfd.callees.end()) {
    ReportErrorHere(kMsgCofunctionCalledTwice, name);
  } else {
    gWfd.callees.push_back(callee);
  }
  // The store code comes before the call in memory and is jumped over on the way in. The order is:
  // jump to the call, store label, store, jump out, call, tests. The tests after the call jump
  // back to the store label when the call has returned.
  JumpRecord overStore;
  if (assignment) {
    overStore = EmitJump(gNoAddress, 0xC3, false);
    DefineLabelHere(WfdStoreLabel());
    // Brings the returned value from HL' into HL, where the conversion and the store expect the
    // primary value.
    EmitFrontEndAsmLine("exx");
    // An unknown callee has been reported by now; int stands in for its type so that compiling can
    // go on.
    object value = MakeObject::FromParts(callee != nullptr ? callee->type : kTypeInt, 0, kLocPrimary, false);
    object target = MakeObject::FromSymbol(variable);
    ConvertObject(&value, target.type, target.indirection != 0, 0);
    StoreValueInto(&target);
    // In a waitforfirstdone the stored value ends the whole statement; otherwise control only
    // passes this element's tests and goes on with the next one.
    if (firstDone != 0) {
      EmitFrontEndAsmLine("jp %s", WfdLabel("done").c_str());
    } else {
      pastElement = EmitJump(gNoAddress, 0xC3, false);
    }
    PatchJump(overStore, CurrentCodeAddress());
  }
  object call{};
  // Compiled even after an error above, so that the cursor gets past the call.
  Expressions().CompileExpressionString(&call, 0);
  // Sets the sign and zero flags from A without changing it, for the conditional jumps below. A
  // negative status ends the whole waitfordone, whatever calls are left.
  EmitFrontEndAsmLine("or a");
  EmitFrontEndAsmLine("jp m, %s", WfdLabel("done").c_str());
  if (assignment) {
    EmitFrontEndAsmLine("jp z, %s", WfdStoreLabel().c_str());
    // The store code comes out here, behind the tests, because the flags no longer describe the
    // call after a store.
    if (firstDone == 0) PatchJump(pastElement, CurrentCodeAddress());
  } else if (firstDone != 0) {
    // The first call to return ends the waitforfirstdone.
    EmitFrontEndAsmLine("jp z, %s", WfdLabel("done").c_str());
  }
}

// The '}' that ends a list: a ';' in its place ends the enclosing statement.
void CloseList() {
  // The bracket is noted by hand before it is overwritten, as the scanner will meet a ';' here and
  // no '}'.
  NoteBracket('}', GetSourceLine(), GetSourceColumn());
  *gSrcCursor = ';';
}

// Passes a list that is not compiled, up to its '}' (then as CloseList).
void SkipList() {
  // The opening '{' has been taken already. A nested pair raises the depth to 2 and back to 1, and
  // only the list's own '}' brings it to 0.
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

// The same six-bit count as in IsCofunctionSymbol. A callee without a symbol, or one whose
// location is kLocPushed, counts as an ordinary function.
int CofunctionInstances(const object* callee) {
  return callee->symbol != nullptr && callee->location != kLocPushed ? (callee->symbol->flagWord >> 7) & 0x3F : 0;
}

std::string CofunctionExitLabel() { return CostateLabel("cofr", gCofunction.number); }

void EmitCofunctionEntry(const char* name, i16 localsSize, i16 paramBytes) {
  int instances = CofuncField(gCurFuncFlags);
  if (instances > 1) {
    ReportErrorHere(kMsgIndexedCofunction);
    // Compiling goes on with a single instance after the error, so that the sizes below stay
    // consistent.
    instances = 1;
  }
  // With 10 bytes of locals and 4 of parameters a frame takes 33 bytes.
  i16 frameSize = static_cast<i16>(localsSize + paramBytes + kFrameOverhead);
  ADDR24 frames = ReserveStaticData(instances * frameSize);
  // The descriptor: instances, parameter bytes, local bytes, the frames + locals.
  ADDR24 descriptor = CurrentCodeAddress();
  // Five bytes, with the two sizes low byte first. One address word per instance follows, so the
  // entry point of a single instance lies 7 bytes after the descriptor.
  u8 head[] = {static_cast<u8>(instances), static_cast<u8>(paramBytes), static_cast<u8>(paramBytes >> 8),
               static_cast<u8>(localsSize), static_cast<u8>(localsSize >> 8)};
  EmitRawBytes(head, sizeof head);
  for (int i = 0; i < instances; ++i) {
    // The address just above the instance's locals, not the start of its frame: with 10 bytes of
    // locals it is the frame's address + 10.
    u16 word = static_cast<u16>(Addr24Logical(frames) + i * frameSize + localsSize);
    u8 bytes[] = {static_cast<u8>(word), static_cast<u8>(word >> 8)};
    EmitRawBytes(bytes, sizeof bytes);
  }
  ADDR24 entry = CurrentCodeAddress();
  if (SymbolEntry* e = LookupSymbol(name, 0, &gGlobalSymTable); e != nullptr) {
    NoteSymbolChange(e);
    e->address = entry;
  }
  DefineSymbol(name, entry, 2);
  // Raised before the context and the exit label use it; the epilogue must see the same number to
  // define the label that is jumped to here.
  ++gCofunction.number;
  SymbolEntry* funcBlk = nullptr;
  gCofunction.active = FuncBlkSize(&funcBlk) != 0;
  if (gCofunction.active) {
    // With 10 bytes of locals and 4 of parameters the state block starts at offset 10 + 4 + 6 = 20
    // of the frame.
    u16 state = static_cast<u16>(Addr24Logical(frames) + localsSize + paramBytes + kStateAfterParameters);
    gCofunction.context = CostateContext{gCofunction.number, MakeAddr24(0, state), false, true};
    gCofunction.outer = InstallCostateContext(&gCofunction.context);
  }
  // push ix; room that makes a root call look like a far one; the everytime
  // block (none); the descriptor.
  EmitFrontEndAsmLine("push ix");
  // Together with the two words pushed below this makes the 7 bytes that the epilogue drops before
  // it restores IX.
  ReserveStackBytes(3);
  EmitFrontEndAsmLine("ld de, 0");
  EmitFrontEndAsmLine("push de");
  EmitFrontEndAsmLine("ld de, 0x%04x", Addr24Logical(descriptor));
  EmitFrontEndAsmLine("push de");
  EmitRuntimeCall("cofprolog_");
  EmitFrontEndAsmLine("jp %s", CofunctionExitLabel().c_str());
}

void EmitCofunctionEpilogue() {
  if (!gCofunction.active) {
    EmitFrontEndAsmLine("ret");
    return;
  }
  // Only the return path runs from here to the exit label: it moves the value to HL', so that the
  // clean-up can use HL, and marks the state block. A yield jumps straight to the label with its
  // own status in A.
  EmitFrontEndAsmLine("exx");
  EmitFrontEndAsmLine("ld a, 0x%02x", kReturned);
  LoadStateBlockAddress();
  EmitFrontEndAsmLine("set 0, (hl)");
  EmitFrontEndAsmLine("set 1, (hl)");
  DefineLabelHere(CofunctionExitLabel());
  // Loaded again because a jump to the exit label does not bring the address in HL.
  LoadStateBlockAddress();
  EmitRuntimeCall("cofepilog_");
  // The descriptor, the everytime word and the room; then the caller's IX.
  DropStackBytes(7);
  EmitFrontEndAsmLine("pop ix");
  EmitFrontEndAsmLine("ret");
}

void EndCofunction() {
  // Only an active cofunction has installed a context, so only then is there one to put back.
  if (gCofunction.active) InstallCostateContext(gCofunction.outer);
  gCofunction.active = false;
  gCofunction.outer = nullptr;
}

void CofunctionCallStart(CofunctionCall* call, bool hasArguments) {
  call->skipArguments = false;
  if (gWfd.headerAddr == gNoAddress) ReportErrorHere(kMsgCofunctionOutsideWfd);
  if (!hasArguments || CurrentCostateContext() == nullptr) return;
  // The arguments go to the cofunction only when the waitfordone starts.
  LoadStateBlockAddress();
  EmitFrontEndAsmLine("bit 7, (hl)");
  // Opcode 0xCA is "jp z": the arguments are skipped while bit 7 is clear. The waitfordone's tail
  // clears that bit at the end of a pass, so later passes do not evaluate them again.
  call->skip = EmitJump(gNoAddress, 0xCA, false);
  call->skipArguments = true;
}

// Must follow the last argument, as the skip lands at the current address.
void CofunctionCallArgumentsDone(CofunctionCall* call) {
  if (call->skipArguments) PatchJump(call->skip, CurrentCodeAddress());
}

// Pushes the call index and then the address of the caller's state block, or 0 without a context.
// These 4 bytes lie above the arguments, and CofunctionCallFinish takes them off again and
// restores gStackDepth.
void CofunctionCallIdentify() {
  EmitFrontEndAsmLine("ld b, 0");
  EmitFrontEndAsmLine("ld c, %d", gWfd.callIndex & 0xFF);
  EmitFrontEndAsmLine("push bc");
  if (CurrentCostateContext() != nullptr) {
    LoadStateBlockAddress();
  } else {
    EmitFrontEndAsmLine("ld hl, 0");
  }
  EmitFrontEndAsmLine("push hl");
  gStackDepth = static_cast<i16>(gStackDepth - 4);
}

void CofunctionCallFinish(i16 argumentBytes) {
  EmitFrontEndAsmLine("ex af, af'");
  // Moves bit 7 of the status into carry. The jump on carry must come before anything that changes
  // the flags.
  EmitFrontEndAsmLine("rla");
  if (argumentBytes > 0) {
    // Carry: the arguments were not pushed on this pass.
    JumpRecord kept = EmitJump(gNoAddress, 0xDA, false);
    // The top of the stack is really the identification, but only the total matters: with 6
    // argument bytes 10 are dropped in all, or 4 when the arguments were skipped.
    DropStackBytes(argumentBytes);
    PatchJump(kept, CurrentCodeAddress());
  }
  DropStackBytes(4);
  gStackDepth = static_cast<i16>(gStackDepth + 4);
}

void CostateExpressionCompiler::CompileWaitfordoneExpr(object* result, i16 firstDone) {
  gWfd.callIndex = 0;
  gWfd.callees.clear();
  // Taken from the side tables and not from gWfd, so the labels of successive waitfordones differ.
  gWfd.number = ++gSideTables.wfdNumber;
  *result = MakeObject::FromInt(0);
  result->location = kLocPrimary;
  if (CurrentCostateContext() == nullptr) {
    ReportErrorHere(kMsgNoCostateContext, "waitfordone");
    if (TakeChar('{')) SkipList();
    return;
  }
  FlushPendingValue();
  bool list = TakeChar('{');
  // Busy bytes of single-user cofunctions: none here.
  EmitFrontEndAsmLine("ld hl, 0");
  EmitFrontEndAsmLine("push hl");
  EmitFrontEndAsmLine("ld hl, 0");
  EmitFrontEndAsmLine("push hl");
  LoadStateBlockAddress();
  EmitRuntimeCall("__wfdheader");
  // Taken after the call of "__wfdheader", so that the header runs once per start while the jump
  // at the tail repeats only what follows.
  ADDR24 header = CurrentCodeAddress();
  gWfd.headerAddr = header;
  LoadStateBlockAddress();
  // A pass starts with bit 5 set. If it is still set at the tail, the waitfordone is done;
  // otherwise the code yields and comes back to set it again.
  EmitFrontEndAsmLine("set 5, (hl)");
  for (;;) {
    // Allows an empty list and a ';' before the closing '}'.
    if (list && PeekChar() == '}') break;
    EmitDebugPointHere(0);
    // Raised before the element is compiled, so the first call has index 1.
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
  // The tail: all done, else yield and go on at the header's end.
  LoadStateBlockAddress();
  // From here on the arguments of the calls count as delivered; see CofunctionCallStart.
  EmitFrontEndAsmLine("res 7, (hl)");
  EmitFrontEndAsmLine("bit 5, (hl)");
  EmitFrontEndAsmLine("jp nz, %s", WfdLabel("done").c_str());
  const CostateContext* context = CurrentCostateContext();
  if (context->slice) {
    LoadStateBlockAddress();
    EmitRuntimeCall("__slice_yield");
  } else if (context->cofunction) {
    // The 4 is the size of the code up to the resume point, 1 byte for "xor a" and 3 for the jump,
    // so the resumed code starts at the jump back to the header. The costatement branch has only
    // the jump and passes 3.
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
  // The result byte lies at offset 10 of the state block.
  EmitFrontEndAsmLine("ld b, 0");
  EmitFrontEndAsmLine("ld c, 0xa");
  EmitFrontEndAsmLine("add hl, bc");
  // The result byte, sign-extended.
  EmitFrontEndAsmLine("ld l, (hl)");
  EmitFrontEndAsmLine("ld a, l");
  EmitFrontEndAsmLine("rla");
  // Carry holds the sign bit, so A becomes 0 or 0xFF: 0xFE gives HL = 0xFFFE, and 3 gives 0x0003.
  EmitFrontEndAsmLine("sbc a, a");
  EmitFrontEndAsmLine("ld h, a");
  // Defined after the result has been loaded, so a jump here leaves HL as it is.
  DefineLabelHere(WfdLabel("abort"));
  // The waitfordone is over: a cofunction call compiled after this is reported again.
  gWfd.headerAddr = gNoAddress;
}

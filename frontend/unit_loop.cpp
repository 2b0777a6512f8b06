/*
 * Compiles a unit item by item: CompileUnit skips blanks, lets BeginItem rebuild the item's flags,
 * hands the text to CompileDeclaration or a '#' handler, and turns to the library bodies between
 * items or at the end. gDefaultFuncFlags lasts from item to item, gUnit.declFuncFlags takes the
 * item's placement, and gCurFuncFlags is copied from that. Default placement and storage class sit
 * on stacks in gUnit that #memmap and #class change. SetDebugMode can also swap the xmem code
 * cache, so it has to run before that cache is selected.
 */
#include "frontend/unit_loop.h"

#include <algorithm>
#include <string>

#include "codegen/branch_emit.h"
#include "codegen/code_cache_select.h"
#include "codegen/compile_modes.h"
#include "codegen/statement_restart.h"
#include "frontend/asm_block.h"
#include "frontend/board_macros.h"
#include "frontend/declarations.h"
#include "frontend/emission.h"
#include "frontend/front_end_parts.h"
#include "frontend/front_end_state.h"
#include "frontend/precompile.h"
#include "frontend/board_state.h"
#include "frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/directives.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "image/build_flags.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/project/project_live_options.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "image/emit_cache.h"
#include "image/map_file.h"
#include "image/memory_map.h"
#include "image/origins.h"
#include "image/debug_points.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

std::string gCpuStatusText;

namespace {

// The words of #memmap or #class: the value of the word at the cursor.
using WordValue = u16 (*)();

// A missing placement word counts as root, so a bare #memmap or "#memmap push" sets root.
u16 MemmapWord() {
  u16 p = ParsePlacementWord();
  return p == kPlaceNone ? static_cast<u16>(kPlaceRoot) : p;
}

u16 ClassWord() {
  if (MatchToken("auto")) return kClassAuto;
  if (MatchToken("static")) return kClassStatic;
  return kClassAuto;
}

// Entry 0 is the base and is never popped. From depth 0, "push xmem" writes entry 1 and leaves
// entry 0 alone, so a later "pop" brings the old default back just by lowering the depth. Without
// push or pop the top entry is overwritten.
void HandleStackDirective(u16* stack, u16* depth, WordValue word) {
  SkipSpacesTabs();
  if (MatchToken("push")) {
    SkipSpacesTabs();
    if (*depth + 1 >= kDirectiveStackSize) {
      ReportErrorHere(kMsgDirectiveStackFull);
      return;
    }
    u16 value = word();
    stack[++*depth] = value;
  } else if (MatchToken("pop")) {
    if (*depth == 0) {
      ReportErrorHere(kMsgDirectiveStackEmpty);
      return;
    }
    --*depth;
  } else {
    stack[*depth] = word();
  }
}

void CompileDeclarationItem() {
  if (CompileDeclaration(1) == 0) {
    ReportErrorHere(kMsgTextAfterInstruction);
    // Passes at least one character unless the text has ended, so the unit loop does not meet the
    // same text again.
    SkipIdentifier();
  }
}

// A top-level #asm block: the words of its line, then the block.
void CompileTopLevelAsm() {
  MatchBlock(10, GetSourceLine(), GetSourceColumn());
  gDefaultFuncFlags[1] = static_cast<u8>(gDefaultFuncFlags[1] | kFlag1CodeItem);
  std::copy(gDefaultFuncFlags, gDefaultFuncFlags + 3, gUnit.declFuncFlags);
  // The block starts without debugging whatever the default is; only the word "debug" on its line
  // turns it on, and the last such word wins.
  SetDebugMode(gUnit.declFuncFlags, 0);
  bool xmem = false;
  for (;;) {
    SkipSpacesTabs();
    if (*gSrcCursor == 0) break;
    if (MatchToken("nodebug")) {
      SetDebugMode(gUnit.declFuncFlags, 0);
    } else if (MatchToken("debug")) {
      SetDebugMode(gUnit.declFuncFlags, 1);
    } else if (ParsePlacementModifier()) {
      xmem = gUnit.declPlacement == kPlaceXmem;
    } else {
      ReportUnknownAsmOption();
    }
  }
  SelectCodeCache(gRootCodeCache->current);
  // ApplyPlacement may have set the xmem flag for anymem. It is cleared because a block goes to
  // xmem only when the last placement word was xmem itself; anymem stays in root.
  gUnit.declFuncFlags[0] = static_cast<u8>(gUnit.declFuncFlags[0] & ~kFlag0Xmem);
  if (xmem) {
    SelectCodeCache(CurrentXmemAddress());
    gUnit.declFuncFlags[0] = static_cast<u8>(gUnit.declFuncFlags[0] | kFlag0Xmem);
    gXmemCodeCache->CheckPage();
  }
  std::copy(gUnit.declFuncFlags, gUnit.declFuncFlags + 3, gCurFuncFlags);
  bool debug = (gCurFuncFlags[0] & kFlag0Debug) != 0 && gInputState.state == kInputProgram;
  CompileAsmBlock(debug ? 1 : 0, 0);
  EmitFarCallStubs(0);
  CheckUnresolved(1);
  ClearLocalSymbols();
}

// Variables go to the top of memory until #endcommon; the old allocation point is kept in
// commonStart so that EndCommonArea can return to it.
void BeginCommonArea() {
  gUnit.commonStart = gVariableCachePtr->current;
  gVariableCachePtr->RestartAt(Addr24InCurrentOrigin(gMemoryMap.memoryTop));
}

void EndCommonArea() {
  gCommonAreaEnd = gVariableCachePtr->current;
  gVariableCachePtr->RestartAt(gUnit.commonStart);
  // The lowest address of the free area: with memoryTop 0xDFFF and 0x1000 bytes free it is 0xD000,
  // and a common area that ends below that is too large.
  u16 freeStart = static_cast<u16>(gMemoryMap.memoryTop - GetMemoryLayoutHost().FreeSize() + 1);
  if (Addr24Logical(gCommonAreaEnd) < freeStart) ReportErrorHere(kMsgCommonAreaTooLarge);
}

// #precompile and #flushlib, their line read: the library bodies due (the
// names the list referenced among them) are compiled now, then the program
// goes on with the next line.
void CompileLibraryBodiesNow() {
  EmitFarCallStubs(0);
  SwitchToLibraryBodies(1);
}

// Returns false when the item needs no library switch afterwards.
bool CompileDirectiveItem() {
  if (MatchToken("#interleave")) {
    gUnit.interleave = true;
  } else if (MatchToken("#nointerleave")) {
    gUnit.interleave = false;
  } else if (MatchToken("#precompile")) {
    HandlePrecompileDirective();
    CompileLibraryBodiesNow();
    return false;
  } else if (MatchToken("#flushlib")) {
    DiscardCurrentLine();
    CompileLibraryBodiesNow();
    return false;
  } else if (MatchToken("#ximport")) {
    ImportBinaryFile();
    return false;
  } else if (MatchToken("#asm")) {
    CompileTopLevelAsm();
  } else if (MatchToken("#rst") || MatchToken("#step")) {
    DiscardCurrentLine();
    // Set in the defaults, which BeginItem does not clear of this flag, so it holds for the
    // following items until #norst or #nostep.
    gDefaultFuncFlags[0] = static_cast<u8>(gDefaultFuncFlags[0] | kFlag0Step);
  } else if (MatchToken("#norst") || MatchToken("#nostep")) {
    DiscardCurrentLine();
    gDefaultFuncFlags[0] = static_cast<u8>(gDefaultFuncFlags[0] & ~kFlag0Step);
  } else if (MatchToken("#begincommon")) {
    BeginCommonArea();
  } else if (MatchToken("#endcommon")) {
    EndCommonArea();
  } else {
    ReportUnknownDirective();
  }
  return true;
}

// Flags that belong to one item are cleared from the defaults first. ApplyPlacement works on
// declFuncFlags, so the copy to gCurFuncFlags must come after it or the item would miss its xmem
// flag.
void BeginItem() {
  gDefaultFuncFlags[0] = static_cast<u8>(gDefaultFuncFlags[0] & ~(kFlag0Typed | kFlag0FirstTime));
  gDefaultFuncFlags[1] = static_cast<u8>(gDefaultFuncFlags[1] & ~(kFlag1Interrupt | kFlag1CodeItem));
  SetCofuncField(gDefaultFuncFlags, 0);
  gDefaultFuncFlags[2] = static_cast<u8>(gDefaultFuncFlags[2] & ~kFlag2Scofunc);
  std::copy(gDefaultFuncFlags, gDefaultFuncFlags + 3, gUnit.declFuncFlags);
  ApplyPlacement(GetDefaultPlacement());
  std::copy(gUnit.declFuncFlags, gUnit.declFuncFlags + 3, gCurFuncFlags);
  SetDebugMode(gCurFuncFlags, (gCurFuncFlags[0] & kFlag0Step) != 0 ? 1 : 0);
  PlaceLocalSymbolArea();
  ClearLocalSymbols();
}

void FinishUnit() {
  gPrecompileMode = 0;
  if (gCompileKind == CompileKind::kFullBuild) {
    if (!gUnit.openMapFunction.empty()) {
      // The end address is taken before the initialisation chain is emitted, so that code is not
      // counted to the last function.
      SetFunctionEnd(gUnit.openMapFunction, CurrentCodeAddress());
      gUnit.openMapFunction.clear();
    }
    Parts().EmitGlobalInitChain();
  }
  if (gBiosCodeMode != 0 && GetBiosReady() != 0 && gBiosExitJump.operandSite != gNoAddress)
    PatchJump(JumpRecord{gBiosExitJump.opcode, gBiosExitJump.operandSite}, CurrentCodeAddress());
  // The points of the last statements are kept at the next statement's
  // start, which never comes for them.
  SaveDebugPointState();
}

}  // namespace

// Sets or clears the step and debug flags together; with gRunMode non-zero a request for debugging
// is treated as none. When the origin of the xmem cache has a debugMode, code with and without
// debugging goes to separate caches. The old cache is then flushed before the switch, and
// gCurrentCodeCache follows if it pointed there.
void SetDebugMode(u8* flags, u8 debug) {
  EmitCacheSet& caches = DriverCaches();
  bool apart = gXmemCodeCache != nullptr && gXmemCodeCache->origin != nullptr && gXmemCodeCache->origin->debugMode != 0;
  XmemCache* wanted = nullptr;
  if (debug != 0 && gRunMode == 0) {
    flags[0] = static_cast<u8>(flags[0] | kFlag0Step | kFlag0Debug);
    wanted = caches.debugXmem.get();
  } else {
    flags[0] = static_cast<u8>(flags[0] & ~(kFlag0Step | kFlag0Debug));
    wanted = caches.nodebugXmem.get();
  }
  if (apart && wanted != nullptr && gXmemCodeCache != wanted) {
    bool current = gCurrentCodeCache == gXmemCodeCache;
    gXmemCodeCache->Flush();
    gXmemCodeCache = wanted;
    if (current) gCurrentCodeCache = wanted;
  }
}

void HandleMemmapDirective() { HandleStackDirective(gUnit.memmapStack, &gUnit.memmapDepth, MemmapWord); }
void HandleClassDirective() { HandleStackDirective(gUnit.classStack, &gUnit.classDepth, ClassWord); }

namespace {

// After anymem on its line a name that is no enumeration constant (a type
// word, the function's name): the byte count was left out.
bool AnymemCountMissing() {
  SkipSpacesTabs();
  if (!IsIdentStart(*gSrcCursor)) return false;
  size_t n = 1;
  while (IsIdentChar(gSrcCursor[n])) ++n;
  const std::string name(gSrcCursor, n);
  if (name == "sizeof") return false;
  const SymbolEntry* symbol = LookupLocalThenGlobal(name.c_str(), 0);
  return symbol == nullptr || (symbol->kind != kSymGlobalEnumConst && symbol->kind != kSymLocalEnumConst);
}

}  // namespace

u16 ParsePlacementWord() {
  if (MatchToken("root")) return kPlaceRoot;
  if (MatchToken("xmem")) return kPlaceXmem;
  if (MatchToken("anymem")) {
    if (AnymemCountMissing()) {
      ReportErrorHere(kMsgAnymemCountMissing);
      return kPlaceAnymem;
    }
    i32 count = SkipAndEvalConstLong(0);
    if (count < 0 || count > 0x10000) {
      // The previous threshold stays in force after this error.
      ReportErrorHere(kMsgAnymemRange);
    } else {
      gUnit.anymemThreshold = static_cast<u16>(count);
    }
    return kPlaceAnymem;
  }
  return kPlaceNone;
}

// Unlike ParsePlacementWord, this also applies the word to the declaration being read; without a
// placement word nothing changes and the result is 0.
u16 ParsePlacementModifier() {
  u16 p = ParsePlacementWord();
  if (p == kPlaceNone) return 0;
  gUnit.declPlacement = p;
  ApplyPlacement(p);
  return 1;
}

// Settles root or xmem for the declaration. Watch code goes to root whatever is asked, and anymem
// goes to root in BIOS mode or while there is no root origin.
void ApplyPlacement(u16 placement) {
  bool xmem = false;
  if (gWatchCompileActive != 0) {
    xmem = false;
  } else if ((placement & kPlaceAnymem) != 0) {
    if (gBiosCodeMode != 0 || gRootCodeCache == nullptr || gRootCodeCache->origin == nullptr) {
      xmem = false;
    } else {
      // anymem takes xmem once fewer than anymemThreshold bytes would remain in root. With size
      // 0x6000 and threshold 0x1000, code at 0x5800 reaches 0x6800 and goes to xmem, while code at
      // 0x4000 stays in root. The sum is 32 bits wide so that it cannot wrap.
      u32 reach = static_cast<u32>(Addr24Logical(gRootCodeCache->current)) + gUnit.anymemThreshold;
      xmem = reach > (gRootCodeCache->origin->size & 0xFFFF);
    }
  } else {
    xmem = (placement & kPlaceXmem) != 0;
  }
  u8& b = gUnit.declFuncFlags[0];
  b = static_cast<u8>(xmem ? (b | kFlag0Xmem) : (b & ~kFlag0Xmem));
}

u16 GetDefaultStorageClass() { return gUnit.classStack[gUnit.classDepth]; }
void SetDefaultStorageClass(u8 storageClass) { gUnit.classStack[gUnit.classDepth] = storageClass; }
u16 GetDefaultPlacement() { return gUnit.memmapStack[gUnit.memmapDepth]; }

// Only the top entry of each stack is set; the depths and the entries below stay as they are.
void ResetDirectiveStacks() {
  gUnit.memmapStack[gUnit.memmapDepth] = kPlaceAnymem;
  gUnit.classStack[gUnit.classDepth] = kClassAuto;
  gDefaultFuncFlags[1] = static_cast<u8>(gDefaultFuncFlags[1] & ~kFlag1UseIx);
  gNoUseIxDefault = 0;
}

void CompileUnit() {
  gStatementDepth = 0;
  gUnit.interleave = true;
  if (gBiosCodeMode != 0) DefineBiosBoardMacros();
  gCpuStatusText = CpuStatusText();
  DefineMacro("_RESTRICT_WATCHCODE_", gRestrictWatch != 0 ? "1" : "0");
  // Puts the step flag into the defaults, so items are compiled with debugging from the start
  // unless gRunMode is non-zero.
  SetDebugMode(gDefaultFuncFlags, 1);
  for (;;) {
    // The program's text ends its last item; the library bodies follow.
    if (gEndOfInput != 0 && (*gSrcCursor != 0 || !ContinueWithLinkedBodies())) break;
    // The directives on the lines before the item (#memmap, #class, ...)
    // are carried out while the blanks are skipped: the item takes them.
    SkipBlanks();
    // The text ended while blanks were skipped; the test at the top of the loop then asks for
    // linked bodies before giving up.
    if (gEndOfInput != 0 && *gSrcCursor == 0) continue;
    BeginItem();
    bool switchLibraries = true;
    if (*gSrcCursor != '#') {
      CompileDeclarationItem();
    } else {
      switchLibraries = CompileDirectiveItem();
    }
    if (!switchLibraries) continue;
    SkipBlanks();
    EmitFarCallStubs(0);
    // With #nointerleave the library bodies wait until the input has ended. Blanks are skipped
    // before this test because that can reach the end.
    if (gUnit.interleave || gEndOfInput != 0) SwitchToLibraryBodies(0);
  }
  FinishUnit();
}

namespace {
// CompileUnit fills the text again each time it runs.
void ResetCpuStatus() { gCpuStatusText.clear(); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/unit_loop",
                                            ResetCpuStatus);
}  // namespace

/*
 * Handles the #precompile name list and adjusts the function definitions that follow it.
 * HandlePrecompileDirective turns gPrecompileMode on and marks and references the listed
 * functions; BeginPrecompiledFunction tests that mode at each definition, and without it returns
 * the placement unchanged. Both force xmem placement on functions that are not root.
 */
#include "frontend/precompile.h"

#include "codegen/compile_modes.h"
#include "codegen/value_move.h"
#include "frontend/front_end_state.h"
#include "frontend/text_helpers.h"
#include "frontend/unit_loop.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/input/status_line.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"

void MarkPrecompiled(SymbolEntry* function, i32 placement) {
  if (function == nullptr) return;
  NoteSymbolChange(function);
  function->precompiled = true;
  if (placement != kPlaceRoot) function->placement = kPlaceXmem;
}

void HandlePrecompileDirective() {
  // Outside the BIOS this is only a warning; the list is still carried out.
  if (gBiosCodeMode == 0) ReportTrivialWarningHere(kMsgPrecompileOutsideBios);
  gPrecompileMode = 1;
  for (;;) {
    char name[kMaxIdentifierBytes + 1];
    // A missing name, also after a trailing comma, ends the list, whereas an unknown name is
    // reported and the list goes on.
    if (ReadIdentifier(name, 0) == 0) {
      ReportErrorHere(kMsgPrecompileNameExpected);
      break;
    }
    SymbolEntry* function = LookupSymbol(name, 0, &gGlobalSymTable);
    if (function == nullptr) {
      ReportErrorHere(kMsgPrecompileUnknown, name);
    } else {
      MarkPrecompiled(function, function->placement);
      // A reference that patches nothing: the name stays unresolved until
      // its module is compiled.
      ReferenceLabel(name, kFixNothing, 0);
      StatusLine(0, LoadResString(kMsgPrecompiling), name);
    }
    SkipSpacesTabs();
    if (*gSrcCursor != ',') break;
    ConsumeChar();
  }
  DiscardCurrentLine();
  gOpcodeCaptureSlot = nullptr;
}

i32 BeginPrecompiledFunction(const char* name, const SymbolEntry* existing, i32 placement) {
  if (gPrecompileMode == 0) return placement;
  // Read before SetDebugMode below turns debug code off, or the warning could not tell a debug
  // function.
  bool debug = (gUnit.declFuncFlags[0] & kFlag0Debug) != 0;
  if (debug && existing != nullptr && existing->precompiled) ReportTrivialWarningHere(kMsgPrecompiledDebug, name);
  if (placement != kPlaceRoot) {
    placement = kPlaceXmem;
    // The bit goes into both flag sets, since the current flags were copied from the declaration's
    // earlier and would not follow the change.
    gUnit.declFuncFlags[0] = static_cast<u8>(gUnit.declFuncFlags[0] | kFlag0Xmem);
    gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] | kFlag0Xmem);
  }
  // The function's own flags were taken from the declaration's already.
  SetDebugMode(gUnit.declFuncFlags, 0);
  SetDebugMode(gCurFuncFlags, 0);
  return placement;
}

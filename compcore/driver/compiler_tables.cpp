/*
 * Readies the compiler's tables and counters for a compile. The first InitCompilerTables allocates
 * the tag and symbol tables; later calls reuse them and reset state, until FreeCompilerTables
 * releases them and the next call allocates again. ResetCompilerPass is the lighter reset, which
 * allocates nothing, and both end in CompilerStateReset.
 */
#include "compcore/driver/compiler_tables.h"

#include "codegen/statement_restart.h"
#include "compcore/input/macro_table.h"
#include "compcore/driver/compiler_config.h"
#include "compcore/driver/statement_restart_state.h"
#include "compcore/frontend/statement_debug_state.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/directives.h"
#include "image/download_listing.h"
#include "compcore/symbols/fixups.h"
#include "compcore/input/input_foreign_state.h"
#include "compcore/input/input_stack.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"

namespace {

bool gTablesFirstUse = true;

void ResetLocalSide() {
  ClearLocalSymbols();
  SetSymbolMark();
}

}  // namespace

bool CompilerTablesMade() { return !gTablesFirstUse; }

int InitCompilerTables() {
  if (gTablesFirstUse) {
    AllocTagTables();
    AllocSymbolTables(gCfgSym);
    RegisterStatementRestartState();
  }
  SetSymbolMark();
  gTablesFirstUse = false;
  CreateFixupTables();
  if (gCompilingBios) FreeFileNameList();

  if (gModuleMaster != nullptr) ClearLinkedFlags();
  ClearWrittenMap();

  PlaceLocalSymbolArea();
  ClearLocalSymbols();
  gScopeLevel = 0;

  // Only a BIOS compile empties the global symbols and tags here; a program compile keeps what
  // they hold.
  if (gCompilingBios) {
    ResetGlobalSymbols();
    ClearGlobalTags();
    gBiosCodeEnd = 0;
  }

  ResetConditionals();
  DefinePredefinedMacros();
  DiscardCurrentLine();
  gLinesFetched = 0;
  ResetLocalSide();

  gFunctionCount = 0;
  gEndOfInput = 0;
  gAsmMode = 1;
  gReportsEnabled = 1;
  CompilerStateReset();
  return 0;
}

void ResetCompilerPass() {
  ResetLocalSide();
  gEndOfInput = 0;
  CheckUnresolved(1);
  ResetConditionals();
  DiscardCurrentLine();
  gFunctionCount = 0;
  gAsmMode = 1;
  CompilerStateReset();
}

void CompilerStateReset() {
  gErrorCount = 0;
  gCompileAborted = 0;
  ResetExpansionState();
  ResetStatementDebugState();
}

void FreeCompilerTables() {
  // The first-use flag also records whether tables exist, so a call before any init, or a second
  // call in a row, frees nothing.
  if (gTablesFirstUse) return;
  FreeSymbolTables();
  FreeTagTables();
  FreeFixupTables();
  gTablesFirstUse = true;
}

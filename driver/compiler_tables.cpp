/*
 * Allocates the compiler's tables on first use and returns the compile's state to a starting point
 * before each compile and between passes. gTablesFirstUse separates the allocation from the work
 * that each InitCompilerTables call repeats, and FreeCompilerTables sets it again. The symbol
 * tables are sized from gCfgSym, so the configuration must be read before the first call.
 */
#include "driver/compiler_tables.h"

#include "codegen/statement_restart.h"
#include "driver/compiler_config.h"
#include "driver/statement_restart_state.h"
#include "frontend/statement_debug_state.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/report_counts.h"
#include "asm/source_mode.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "image/map_file.h"
#include "support/session_reset.h"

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
  gTablesFirstUse = false;
  CreateFixupTables();
  // The local table goes after the globals the last compile left; a BIOS
  // compile then empties the global side with the rest of its build state.
  PlaceLocalSymbolArea();
  ResetCompileSession(gCompilingBios ? StateLife::kBuild : StateLife::kCompile);
  OpenMapFile(gMainFileName, gCompilingBios != 0);
  DefinePredefinedMacros();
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
  // Comes last because it zeroes the error count: whatever the steps above add to it does not
  // carry into the next pass.
  CompilerStateReset();
}

void CompilerStateReset() {
  gErrorCount = 0;
  gCompileAborted = 0;
  ResetExpansionState();
  ResetStatementDebugState();
}

void FreeCompilerTables() {
  // Without tables there is nothing to free, so a repeated call, or the session reset after an
  // explicit call, does nothing.
  if (gTablesFirstUse) return;
  FreeSymbolTables();
  FreeTagTables();
  FreeFixupTables();
  gTablesFirstUse = true;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/compiler_tables",
                                            FreeCompilerTables);
}

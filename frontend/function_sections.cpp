#include "frontend/function_sections.h"

#include <string>

#include "codegen/compile_modes.h"
#include "codegen/emit_helpers.h"
#include "codegen/function_chains.h"
#include "codegen/operand.h"
#include "frontend/cofunctions.h"
#include "frontend/emission.h"
#include "frontend/front_end_state.h"
#include "frontend/function_compiler.h"
#include "frontend/board_state.h"
#include "frontend/statements.h"
#include "frontend/text_helpers.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/libraries/library_host.h"
#include "compcore/symbols/symbol_table.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"

namespace {

// One statement as a fragment of the chain: it runs from the chain's caller,
// so it has no frame of its own and no debug code.
void CompileChainFragment(const std::string& chain) {
  constexpr u8 kStepAndDebug = kFlag0Step | kFlag0Debug;
  const u8 savedBits = static_cast<u8>(gCurFuncFlags[0] & kStepAndDebug);
  gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] & ~kStepAndDebug);
  const ADDR24 start = CurrentCodeAddress();
  {
    ScopedValue noAutos(gFunction.autoVarsForbidden, true);
    ScopedValue depth(gStackDepth, static_cast<i16>(0));
    CompileStatementRestartable();
  }
  EmitReturn(0);
  TraceCodeBytes();
  AddSegchainFunction(chain, start);
  gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] | savedBits);
}

void CheckBiosReady() {
  if (gBiosCodeMode != 0 && !LibHost().CompileBiosFirst() && GetBiosReady() == 0)
    ReportErrorHere(kMsgFuncchainBeforeBiosReady);
}

// A "#GLOBAL_INIT" or "segchain" section at the cursor; false when none.
bool CompileChainSection() {
  SkipBlanks();
  if (MatchToken("#GLOBAL_INIT")) {
    CheckBiosReady();
    CompileChainFragment(kGlobalInitChain);
    return true;
  }
  if (!MatchToken("segchain")) return false;
  CheckBiosReady();
  char chain[kMaxIdentifierBytes + 1];
  SkipBlanks();
  if (ReadIdentifier(chain, 0) == 0) {
    // The statement that follows is the body's.
    ReportErrorHere(kMsgChainNameExpected);
    return false;
  }
  CompileChainFragment(chain);
  return true;
}

}  // namespace

void CompileFunctionSections(bool cofunction) {
  if (cofunction) BeginCofunctionSections();
  for (;;) {
    if (CompileChainSection()) continue;
    if (cofunction && CompileCofunctionSection()) continue;
    return;
  }
}

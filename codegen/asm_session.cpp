#include "codegen/asm_session.h"

#include "codegen/code_output.h"
#include "codegen/compile_modes.h"
#include "codegen/statement_restart.h"
#include "compcore/input/source_mode.h"
#include "image/emit_cache.h"
#include "isa/asm_tables.h"
#include "isa/cpu_kind.h"
#include "support/session_reset.h"

void BeginAsmSession(CpuKind cpuKind) {
  ResetCompileSession();
  gTargetCpuKind = cpuKind;
  SelectInstructionSet();
  gAsmMode = 0;
}

#include "codegen/asm_session.h"

#include "compcore/input/source_mode.h"
#include "isa/asm_tables.h"
#include "isa/cpu_kind.h"
#include "support/session_reset.h"

void BeginAsmSession(CpuKind cpuKind) {
  ResetCompileSession();
  gTargetCpuKind = cpuKind;
  SelectInstructionSet();
  gAsmMode = 0;
}

/*
 * Prepares for assembling: state is reset first, then processor and mode are set.
 */
#include "codegen/asm_session.h"

#include "asm/source_mode.h"
#include "codegen/target_cpu.h"
#include "support/session_reset.h"

void BeginAsmSession(CpuKind cpuKind) {
  ResetCompileSession();
  SetTargetCpu(cpuKind);
  gAsmMode = 0;
}

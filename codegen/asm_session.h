// Starts one assembly session of a test or the stage tool: every module back
// to its start-up state (ResetCompileSession), then the processor kind
// switched to (SetTargetCpu). A compile resets through InitCompilerTables.
#pragma once

#include "isa/cpu_kind.h"
#include "platform/types.h"

void BeginAsmSession(CpuKind cpuKind);

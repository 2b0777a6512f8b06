// Puts every module of the assembler path (instruction set, scanner state,
// emit caches, origins, listing, debug points, restart state, reports) back
// to a fresh start for one assembly session: a compile, a test or the stage
// tool.
#pragma once

#include "isa/cpu_kind.h"
#include "platform/types.h"

void BeginAsmSession(CpuKind cpuKind);

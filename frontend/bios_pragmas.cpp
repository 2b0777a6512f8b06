#include "frontend/bios_pragmas.h"

#include "codegen/branch_emit.h"
#include "codegen/code_cache_select.h"
#include "codegen/compile_modes.h"
#include "frontend/board_state.h"
#include "frontend/seam_compile_entry.h"
#include "compcore/input/directives.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/report_counts.h"
#include "compcore/libraries/library_host.h"
#include "compcore/symbols/function_records.h"
#include "image/emit_cache.h"
#include "image/memory_map.h"

namespace {

constexpr u8 kOpJp = 0xC3;

// The jump that leaves the BIOS for the program, emitted in root code.
void EmitBiosExitJump() {
  bool xmem = gCurrentCodeCache == gXmemCodeCache;
  if (xmem) SelectCodeCache(gRootCodeCache->current);
  JumpRecord jump = EmitJump(gNoAddress, kOpJp, false);
  gBiosExitJump = {jump.opcode, jump.site};
  if (xmem) SelectCodeCache(CurrentXmemAddress());
}

void FlushBiosCaches() {
  for (EmitCache* cache : {gRootCodeCache, gXmemCodeCache, gWatchCodeCache, gVariableCachePtr, gCurrentDataCache})
    cache->Flush();
}

// The highest physical address of BIOS code: the root code's end, or the
// extended-memory code's when that cache holds code and ends higher.
u32 BiosCodeEnd() {
  u32 end = Addr24ToPhysical(gRootCodeCache->current);
  if (!gXmemCodeCache->IsAtOriginStart()) {
    u32 xmem = Addr24ToPhysical(gXmemCodeCache->current);
    if (xmem > end) end = xmem;
  }
  return end;
}

}  // namespace

void BeginBiosSource() {
  ResetProgramCompile();
  SelectBiosCompile();
}

void EndBiosSource() {
  if (gRootCodeCache == nullptr) SelectEmitCacheSet();
  EmitBiosExitJump();
  FlushBiosCaches();
  if (gTargetlessCompile != 0 || (!LibHost().CompileBiosFirst() && gErrorCount == 0)) {
    if (gTargetlessCompile != 0) {
      LocateExitRoutine();
    } else {
      ClearTargetNeedsReset();
    }
    SetBiosReady(1);
    CompileEntry().SetRebuildNeeded(0);
  }
  if (gErrorCount == 0) {
    gBiosCodeEnd = BiosCodeEnd();
    gMemoryMap.codeStart = Addr24Logical(gRootCodeCache->current);
  }
}

/*
 * Answers the memory map's questions from the compiler's globals. Values are read at the time of
 * the call and nothing is cached here, so an answer follows the build as caches, configuration and
 * link settings change. Two members also let the map write back: BiosCodeEnd hands out the global
 * itself, and SetCommonAreaEndLow replaces part of one.
 */
#include "driver/memory_layout.h"

#include "driver/compiler_config.h"
#include "driver/startup_of_build.h"
#include "compcore/input/directives.h"
#include "compcore/project/project_seams.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "isa/cpu_kind.h"
#include "support/xerr.h"

CpuKind CompilerMemoryLayoutHost::TargetCpuKind() const { return gTargetCpuKind; }

u16 CompilerMemoryLayoutHost::FirstRootCodeAddress() const { return Addr24Logical(DriverCaches().root.current); }

u16 CompilerMemoryLayoutHost::StartupCodeSize() const { return StartupCodeSizeOfBuild(); }

bool CompilerMemoryLayoutHost::PointerChecks() const { return gCfgPtr != 0; }
u16 CompilerMemoryLayoutHost::FreeSize() const { return static_cast<u16>(gCfgFree); }
u16 CompilerMemoryLayoutHost::AuxStackSize() const { return static_cast<u16>(gCfgAstk); }
u16 CompilerMemoryLayoutHost::HeapSize() const { return static_cast<u16>(gCfgHeap); }

ADDR24 CompilerMemoryLayoutHost::VariableCacheCurrent() const {
  return gVariableCachePtr != nullptr ? gVariableCachePtr->current : gNoAddress;
}

// On false the three outputs are left untouched, so a caller must test the result before using
// them. A cache without an origin also gives a warning; no cache at all is silent.
bool CompilerMemoryLayoutHost::VariableCacheOrigin(ADDR24* start, u32* size, int* direction) const {
  EmitCache* cache = gVariableCachePtr;
  if (cache == nullptr) return false;
  if (cache->origin == nullptr) {
    cache->WarnNoOrigin();
    return false;
  }
  const OriginDirective& origin = *cache->origin;
  *start = origin.start;
  *size = origin.size;
  *direction = origin.FillsUpward() ? 1 : -1;
  return true;
}

bool CompilerMemoryLayoutHost::FlashReload() const { return gFlashReloadFlag != 0; }

bool CompilerMemoryLayoutHost::LinkUsesTcp() const {
  ProjectLinkSettings* link = GetProjectSeams().link;
  return link != nullptr && link->GetCommSettings().useTcp != 0;
}

u32& CompilerMemoryLayoutHost::BiosCodeEnd() { return gBiosCodeEnd; }

// Only the logical part changes; the bank already in gCommonAreaEnd is kept.
void CompilerMemoryLayoutHost::SetCommonAreaEndLow(u16 top) {
  gCommonAreaEnd = MakeAddr24(Addr24Bank(gCommonAreaEnd), top);
}

MemoryLayoutHost& CompilerMemoryLayout() {
  static CompilerMemoryLayoutHost host;
  return host;
}

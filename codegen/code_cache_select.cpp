/*
 * Steers the shared current code and data cache pointers by compile kind and address, so that
 * later output lands in the chosen caches.
 */
#include "codegen/code_cache_select.h"

#include "codegen/memory_config.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"

EmitCache* SelectCodeCache(ADDR24 address) {
  if (gCompileKind == CompileKind::kWatchBody) {
    // A watch body: its code and its data go to the watch code.
    gCurrentCodeCache = gWatchCodeCache;
    gCurrentDataCache = gWatchCodeCache;
    return gCurrentDataCache;
  }
  if (IsWatchCompile()) {
    gCurrentCodeCache = &gNullCache;
    gNullCache.RestartAt(address);
  } else {
    EmitCache* cache = Addr24Logical(address) < gXmemWindowStart ? gRootCodeCache : gXmemCodeCache;
    // With a missing or unstarted cache, the address goes unused and no cache is restarted.
    if (cache != nullptr && cache->started != 0) {
      gCurrentCodeCache = cache;
      cache->RestartAt(address);
    }
  }
  // Must follow the code choice: unless constants are kept apart, data shares the cache just
  // selected.
  gCurrentDataCache = gMemoryConfiguration->KeepsConstantsApart() ? gConstantCachePtr : gCurrentCodeCache;
  return gCurrentDataCache;
}

ADDR24 CurrentXmemAddress() { return gXmemCodeCache->current; }

void StartVariablesAt(ADDR24 address) { gVariableCachePtr->RestartAt(address); }

#include "codegen/code_cache_select.h"

#include "image/build_flags.h"
#include "image/emit_cache.h"

EmitCache* SelectCodeCache(ADDR24 address) {
  if (gCompileKind != 0) {
    gCurrentCodeCache = &gNullCache;
    gNullCache.RestartAt(address);
  } else {
    EmitCache* cache = Addr24Logical(address) < gXmemWindowStart ? gRootCodeCache : gXmemCodeCache;
    if (cache != nullptr && cache->started != 0) {
      gCurrentCodeCache = cache;
      cache->RestartAt(address);
    }
  }
  // Constants go with the code: no memory configuration keeps them apart (the
  // separate-constants switch is never set).
  gCurrentDataCache = gCurrentCodeCache;
  return gCurrentDataCache;
}

ADDR24 CurrentXmemAddress() { return gXmemCodeCache->current; }

void StartVariablesAt(ADDR24 address) { gVariableCachePtr->RestartAt(address); }

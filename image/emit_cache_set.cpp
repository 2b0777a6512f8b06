/*
 * Owns the single set of emit caches and the global pointers through which code reaches its
 * members. The set is built on first use, but the pointers stay null until PointAtEmitCacheSet or
 * SelectEmitCacheSet fills them, which must happen before FinishCompileCaches dereferences them. A
 * run reset replaces the whole set and aims the pointers at the new one.
 */
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/session_reset.h"

NullCache gNullCache;
EmitCache* gRootCodeCache = nullptr;
EmitCache* gXmemCodeCache = nullptr;
EmitCache* gWatchCodeCache = nullptr;
EmitCache* gConstantCachePtr = nullptr;
EmitCache* gVariableCachePtr = nullptr;
EmitCache* gVariableCache2Ptr = nullptr;
// Starts at a real object, so CurrentCodeAddress can read it before a set is selected.
EmitCache* gCurrentCodeCache = &gNullCache;
EmitCache* gCurrentDataCache = &gNullCache;

namespace {
std::unique_ptr<EmitCacheSet> gCaches;
}

EmitCacheSet& DriverCaches() {
  if (!gCaches) gCaches = std::make_unique<EmitCacheSet>();
  return *gCaches;
}

void PointAtEmitCacheSet() {
  EmitCacheSet& set = DriverCaches();
  gRootCodeCache = &set.root;
  gXmemCodeCache = &set.xmem;
  gWatchCodeCache = &set.watch;
  gConstantCachePtr = &set.constants;
  gVariableCachePtr = &set.variables;
  gVariableCache2Ptr = &set.watchVariables;
}

void SelectEmitCacheSet() {
  PointAtEmitCacheSet();
  gCurrentCodeCache = gRootCodeCache;
  gCurrentDataCache = gRootCodeCache;
}

void ResetEmitCaches() {
  // Destroys the old set, so the global pointers dangle until SelectEmitCacheSet below aims them
  // again.
  gCaches = std::make_unique<EmitCacheSet>();
  gNullCache.Assign(NullCache());
  SelectEmitCacheSet();
}

ADDR24 CurrentCodeAddress() { return gCurrentCodeCache->current; }

void FinishCompileCaches(bool watchCompile, bool compilingBios) {
  // Must come before the flush: an odd logical address, such as 0x2001, first gets one zero byte.
  if ((Addr24Logical(gXmemCodeCache->current) & 1) != 0) gXmemCodeCache->EmitByte(0x00);
  gRootCodeCache->FlushSegment();
  gXmemCodeCache->FlushSegment();
  gWatchCodeCache->FlushSegment();
  if (!watchCompile) gVariableCachePtr->FlushSegment();
  gCurrentDataCache->FlushSegment();
  EmitCacheSet& set = DriverCaches();
  if (set.nodebugXmem) set.nodebugXmem->FlushSegment();
  if (set.debugXmem) set.debugXmem->FlushSegment();
  if (compilingBios) {
    gXmemCodeCache->EnsureRoom();
    gRootCodeCache->EnsureRoom();
    gVariableCachePtr->EnsureRoom();
  }
}

namespace {
// The origins point at the caches they apply to: they go first.
void ResetCachesAndOrigins() {
  ResetOrigins();
  ResetEmitCaches();
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/emit_cache_set",
                                            ResetCachesAndOrigins);
}  // namespace

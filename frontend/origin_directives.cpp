/*
 * Carries out the origin directives by moving the emit caches and variable storage to new
 * addresses. #corg and #dorg parse a plain address and act on it directly; the other words go
 * through OriginTargetOf to a kind number and a cache, which ParseOriginDirective then works on.
 * Steps that depend on the cache's new position, such as recording the code start or reserving the
 * xmem page, follow the parse.
 */
#include "frontend/origin_directives.h"

#include "codegen/code_cache_select.h"
#include "codegen/compile_modes.h"
#include "frontend/seam_compile_entry.h"
#include "compcore/input/directives.h"
#include "compcore/input/function_flags.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/memory_map.h"
#include "image/origins.h"

namespace {

// The current-cache pointers name the caches; a compile points them first,
// a lone directive line may find them unset.
void EnsureCacheSet() {
  if (gRootCodeCache == nullptr) SelectEmitCacheSet();
}

void Corg() {
  ADDR24 a = ParseOriginAddress();
  SelectCodeCache(a);
  // Only a code origin below the xmem window, in a build not loaded to flash, also sets the RAM
  // segment.
  if (Addr24Logical(a) < gXmemWindowStart && (gLoadFlags & kLoadFlash) == 0) CompileEntry().SetConfiguredRamSegment(Addr24Bank(a));
}

// The write-permission page of a BIOS with pointer checks is reserved at the
// start of its first extended-memory code origin.
void ReserveXmemPage(EmitCache* cache, bool hadOrigin) {
  bool hasOrigin = &cache->GetOrigin() != &gNullOrigin;
  // The page is reserved once, by the directive that gives the cache its first origin.
  if (hadOrigin || !hasOrigin || gBiosCodeMode == 0 || (gDefaultFuncFlags[0] & 0x08) == 0 || !gIncludeBiosFlag) return;
  // Rounds up to a 256-byte page: logical 0xE010 reserves 0xE100 and code restarts at 0xE200,
  // while 0xE000 is kept and code restarts at 0xE100.
  ADDR24 page = Addr24Add(cache->current, 0xFF);
  gXmemReservedPage = MakeAddr24(Addr24Bank(page), Addr24Logical(page) & 0xFF00);
  cache->RestartAt(Addr24Add(gXmemReservedPage, 0x100));
}

}  // namespace

OriginTarget OriginTargetOf(OriginKind word) {
  EnsureCacheSet();
  switch (word) {
    case OriginKind::Rcodorg:
      return {1, gRootCodeCache};
    case OriginKind::Xcodorg:
      return {2, gXmemCodeCache};
    case OriginKind::Wcodorg:
      return {3, gWatchCodeCache};
    case OriginKind::Rconorg:
      return {7, gCurrentDataCache};
    case OriginKind::Rvarorg:
      return {4, gVariableCachePtr};
    case OriginKind::Wvarorg:
      return {4, gVariableCache2Ptr};
    case OriginKind::Corg:
    case OriginKind::Dorg:
      break;
  }
  // #corg and #dorg have no named-origin cache; a caller must not use the null pointer.
  return {0, nullptr};
}

void CarryOutOriginDirective(OriginKind word) {
  EnsureCacheSet();
  if (word == OriginKind::Corg) {
    Corg();
    return;
  }
  if (word == OriginKind::Dorg) {
    StartVariablesAt(ParseOriginAddress());
    gStaticVarsStart = gVariableCachePtr->current;
    return;
  }
  OriginTarget target = OriginTargetOf(word);
  EmitCache* cache = target.cache;
  // Bytes still waiting belong to the old position, so they go out before the origin changes.
  cache->Flush();
  // Must be read before the parse, which may give the cache its first origin.
  bool hadOrigin = &cache->GetOrigin() != &gNullOrigin;
  ParseOriginDirective(target.kind, cache);
  switch (word) {
    case OriginKind::Rcodorg:
      gMemoryMap.codeStart = Addr24Logical(cache->current);
      break;
    case OriginKind::Xcodorg:
      ReserveXmemPage(cache, hadOrigin);
      break;
    case OriginKind::Rvarorg:
      StartVariablesAt(cache->current);
      gStaticVarsStart = cache->current;
      break;
    default:
      break;
  }
}

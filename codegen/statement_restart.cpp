#include "codegen/statement_restart.h"

#include <vector>

#include "codegen/compiler_image_hooks.h"
#include "codegen/room_found.h"
#include "asm/asm_scanner.h"
#include "codegen/branch_emit.h"
#include "codegen/operand_move.h"
#include "compcore/symbols/fixup_undo.h"
#include "image/debug_points.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/origins.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

i32 gStatementDepth = 0;

namespace {

struct SavedState {
  bool valid = false;
  i32 depth = 0;
  EmitCache* root = nullptr;
  EmitCache* xmem = nullptr;
  EmitCache* variables = nullptr;
  EmitCache* current = nullptr;
  ADDR24 codeAddress = 0;
  EmitCacheMark rootMark;
  EmitCacheMark xmemMark;
  EmitCacheMark variablesMark;
};

SavedState gSaved;

// In the order of registration (ids only grow).
struct Participant {
  int id;
  RestartParticipant pair;
};
std::vector<Participant> gParticipants;
int gNextParticipant = 1;

RoomFound gRoomFound;

// The room check of the cache that receives code, skipped where it repeats
// the last one.
void CheckCurrentRoom() {
  if (!gRoomFound.Matches(*gCurrentCodeCache)) gCurrentCodeCache->CheckRoom();
}

// An empty cache has nothing to write: Flush would only say so.
void FlushIfStarted(EmitCache* cache) {
  if (cache != nullptr && cache->started && cache->count > 0) cache->Flush();
}

}  // namespace

int AddRestartParticipant(RestartParticipant participant) {
  int id = gNextParticipant++;
  gParticipants.push_back({id, participant});
  return id;
}

void RemoveRestartParticipant(int id) {
  std::erase_if(gParticipants, [id](const Participant& p) { return p.id == id; });
}

bool HasSavedFunctionState() { return gSaved.valid; }

void SaveFunctionState(i32 depth) {
  gSaved.valid = true;
  gSaved.depth = depth;
  gSaved.root = gRootCodeCache;
  gSaved.xmem = gXmemCodeCache;
  gSaved.variables = gVariableCachePtr;
  gSaved.current = gCurrentCodeCache;
  // Everything emitted before the statement reaches the image before the
  // checkpoint, the constants and the debug caches included, so that a
  // restart cannot cut their earlier bytes from the listing.
  FlushIfStarted(gXmemCodeCache);
  FlushIfStarted(gRootCodeCache);
  FlushIfStarted(gVariableCachePtr);
  FlushIfStarted(gConstantCachePtr);
  EmitCacheSet& caches = DriverCaches();
  FlushIfStarted(caches.debugXmem.get());
  FlushIfStarted(caches.nodebugXmem.get());
  if (gRootCodeCache != nullptr) gRootCodeCache->SaveMark(&gSaved.rootMark);
  if (gXmemCodeCache != nullptr) gXmemCodeCache->SaveMark(&gSaved.xmemMark);
  if (gVariableCachePtr != nullptr) gVariableCachePtr->SaveMark(&gSaved.variablesMark);
  SaveDebugPointState();
  for (const Participant& p : gParticipants) {
    if (p.pair.save != nullptr) p.pair.save();
  }
  SaveFixupState();
  SaveImageCheckpoint();
  gSaved.codeAddress = gCurrentCodeCache->current;
}

void RestartFunction() {
  if (!gSaved.valid) return;
  if (gSaved.root != nullptr) gSaved.root->ReturnToMark(gSaved.rootMark);
  if (gSaved.xmem != nullptr) gSaved.xmem->ReturnToMark(gSaved.xmemMark);
  if (gSaved.variables != nullptr) gSaved.variables->ReturnToMark(gSaved.variablesMark);
  RestoreDebugPointState(gBrkptTable);
  for (const Participant& p : gParticipants) {
    if (p.pair.restore != nullptr) p.pair.restore();
  }
  RestoreFixupState();
  RestoreImageCheckpoint();
  gCurrentCodeCache = gSaved.current;
  gCurrentCodeCache->RestartAt(gSaved.codeAddress);
  // The store of HL the cut code made is gone with it.
  ForgetLastHlStore();
}

void CompilerImageHooks::CheckRoom(EmitCache& cache) {
  if (gAsmMode != 2) cache.EnsureRoom();
}

void CompilerImageHooks::EnsureRoom(EmitCache& cache) {
  if (!cache.PassesOriginEnd(128)) {
    const ADDR24 before = cache.current;
    cache.CheckPage();
    if (cache.current == before) gRoomFound.Note(cache);
    return;
  }
  OriginDirective* following = cache.GetOrigin().FollowingOrigin();
  if (following == nullptr) {
    if (cache.PassesOriginEnd(0)) cache.ReportOverflow();
  } else {
    bool restart = gSaved.valid && gStatementDepth == gSaved.depth;
    if (restart) RestartFunction();
    if (cache.PassesOriginEnd(0) && cache.GetOrigin().size != 0)
      ReportNumbered(AsmSeverity::Error, kMsgPastRegionEnd, AsmTokenColumn());
    cache.JumpToFollowingOrigin();
    following->Activate();
    if (restart) throw CommitCode();
  }
  cache.CheckPage();
}

namespace {

// The long jump to an address in another page: ljp on the Quendle processor;
// on the Z180, which has no ljp, the bank-switching jump of the branch
// emitter (through a root trampoline), keeping AF.
void EmitLongJump(ADDR24 target) {
  if (IsQuendle()) {
    EmitJump(target, 0xC7, true);
  } else {
    EmitJump(target, 0xC3, true);
  }
}

}  // namespace

// The code that runs up to the end of a region goes on where the following
// origin takes it up: its current address (its start until it has held code).
// Extended-memory code gets a long jump; root code a jump, which reaches a
// root address straight.
void CompilerImageHooks::JumpToFollowingOrigin(EmitCache& cache) {
  OriginDirective* following = cache.GetOrigin().FollowingOrigin();
  if (following == nullptr) return;
  // The jump goes into this cache, whichever cache receives code now.
  ScopedValue current(gCurrentCodeCache, &cache);
  if (dynamic_cast<XmemCache*>(&cache) != nullptr) {
    EmitLongJump(following->current);
  } else {
    EmitJump(following->current, 0xC3, true);
  }
}

bool CompilerImageHooks::CrossPage(XmemCache& cache, int n, bool emitJump) {
  bool jump = emitJump && gCurrentCodeCache == &cache;
  if (gAsmMode != 1) return false;
  if (static_cast<u32>(Addr24Logical(cache.current) + n) < gXmemWindowStart + 4096) return false;
  u32 segment = Addr24Bank(cache.current) + 1u;
  ADDR24 a = MakeAddr24(segment, Addr24Logical(cache.current));
  if (IsQuendle()) {
    u32 logical = Addr24Logical(a) - 4096u;
    if (logical <= gXmemWindowStart - 4) logical = gXmemWindowStart;
    a = MakeAddr24(segment, logical);
    if (jump) {
      a = Addr24Add(a, 4);
      EmitLongJump(a);
    }
  } else if (jump) {
    // The same physical place seen through the next segment, behind the
    // three-byte jump to the switching trampoline.
    a = Addr24Add(MakeAddr24(segment, Addr24Logical(a) - 4096u), 3);
    EmitLongJump(a);
  }
  cache.current = a;
  cache.RestartAt(a);
  return true;
}

void CompileStatementRestartable(void (*compile)(void* context), void* context) {
  CheckCurrentRoom();
  ++gStatementDepth;
  struct DepthGuard {
    ~DepthGuard() { --gStatementDepth; }
  } guard;
  if (gAsmMode == 2) {
    compile(context);
    return;
  }
  // Each pass saves afresh, so that an overflow of the recompiled statement
  // goes on into the next following origin; a chain of origins is finite, a
  // chain that comes back to itself ends in the overflow error.
  size_t passes = 0;
  for (;;) {
    SaveFunctionState(gStatementDepth);
    try {
      compile(context);
      // The room check at the end of the statement may still send it on.
      CheckCurrentRoom();
      return;
    } catch (const CommitCode&) {
      if (++passes > gOrigins.origins.size()) {
        gCurrentCodeCache->ReportOverflow();
        ReportNumbered(AsmSeverity::Fatal, gCurrentCodeCache->overflowMessage, AsmTokenColumn());
      }
    }
  }
}

void ResetStatementRestart() {
  gSaved = SavedState{};
  gRoomFound = RoomFound{};
  gAsmMode = 1;
  gStatementDepth = 0;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kRun, "codegen/statement_restart",
                                            ResetStatementRestart);
}

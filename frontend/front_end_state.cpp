#include "frontend/front_end_state.h"

#include <algorithm>

#include "codegen/far_call_stubs.h"
#include "compcore/input/function_flags.h"
#include "image/build_flags.h"
#include "support/plain_vector_copy.h"
#include "support/session_reset.h"

UnitLoopState gUnit;
DeclaratorState gDeclState;
DeclarationState gDecl;
FrontEndSideTables gSideTables;

namespace {
FrontEndSideTables gSavedSideTables;
}

u8 CofuncField(const u8* flags) {
  return static_cast<u8>(((flags[1] & kFlag1CofuncLow) >> 6) | ((flags[2] & kFlag2CofuncHigh) << 2));
}

void SetCofuncField(u8* flags, u8 value) {
  flags[1] = static_cast<u8>((flags[1] & ~kFlag1CofuncLow) | ((value & 3) << 6));
  flags[2] = static_cast<u8>((flags[2] & ~kFlag2CofuncHigh) | ((value >> 2) & kFlag2CofuncHigh));
}

bool AddCostateEntry(const CostateEntry& entry) {
  if (gSideTables.costates.size() >= kMaxCostateEntries) return false;
  gSideTables.costates.push_back(entry);
  return true;
}

// A statement seldom changes the tables: the vectors are copied into the
// capacity they have, and the string pool only when it changed. The binding
// names every member, so that a new one cannot be left out.
void SaveFrontEndSideTables() {
  const auto& [costates, stringPool, cofifCounter, wfdNumber] = gSideTables;
  CopyPlainVector(gSavedSideTables.costates, costates);
  if (!gSavedSideTables.stringPool.SameAs(stringPool)) gSavedSideTables.stringPool = stringPool;
  gSavedSideTables.cofifCounter = cofifCounter;
  gSavedSideTables.wfdNumber = wfdNumber;
  SaveFarCallStubQueue();
}
void RestoreFrontEndSideTables() {
  gSideTables = gSavedSideTables;
  RestoreFarCallStubQueue();
}

void ResetFrontEndState() {
  // The directive stacks' depths survive from one compile to the next; a
  // session starts them afresh.
  gUnit = UnitLoopState{};
  gDeclState = DeclaratorState{};
  gDecl = DeclarationState{};
  gSideTables = FrontEndSideTables{};
  gSavedSideTables = FrontEndSideTables{};
}

namespace {
// Per compile: the declaration records and the side tables; the unit's
// directive stacks keep their depths (ResetDirectiveStacks resets the tops).
void ResetPerCompile() {
  UnitLoopState kept = gUnit;
  gUnit = UnitLoopState{};
  std::copy(kept.memmapStack, kept.memmapStack + kDirectiveStackSize, gUnit.memmapStack);
  std::copy(kept.classStack, kept.classStack + kDirectiveStackSize, gUnit.classStack);
  gUnit.memmapDepth = kept.memmapDepth;
  gUnit.classDepth = kept.classDepth;
  u8 warning = gDecl.storageClassWarning;
  gDeclState = DeclaratorState{};
  gDecl = DeclarationState{};
  gDecl.storageClassWarning = warning;
  gSideTables = FrontEndSideTables{};
  gSavedSideTables = FrontEndSideTables{};
}
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/state",
                                                   ResetPerCompile);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kFrontend, StateLife::kRun, "frontend/state",
                                               ResetFrontEndState);
}  // namespace

bool RunTimeCheckOn(u8 checkBit) {
  // A watch body has no step points (no debug bit) but the checks of its function.
  const bool debugCode = (gCurFuncFlags[0] & kFlag0Debug) != 0 || gCompileKind == CompileKind::kWatchBody;
  return debugCode && (gCurFuncFlags[0] & checkBit) != 0;
}

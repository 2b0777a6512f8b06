/*
 * Holds one hook object by plain pointer without owning it; asking for it before it is installed,
 * or after a session reset, throws xInternal.
 */
#include "compcore/driver/build_hooks.h"

#include "support/session_reset.h"
#include "support/xerr.h"

namespace {
BuildHooks* gBuildHooks = nullptr;
void ResetBuildHooks() { gBuildHooks = nullptr; }
const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/build_hooks", ResetBuildHooks);
}  // namespace

void SetBuildHooks(BuildHooks* hooks) { gBuildHooks = hooks; }

BuildHooks& Hooks() {
  if (gBuildHooks == nullptr) VEK_THROW(xInternal);
  return *gBuildHooks;
}

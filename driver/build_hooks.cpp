/*
 * Holds the pointer to the BuildHooks object in force; while it is null, as after its reset, Hooks
 * answers with CompilerHooks.
 */
#include "driver/build_hooks.h"

#include "driver/compiler_build_hooks.h"

#include "support/session_reset.h"

namespace {
BuildHooks* gBuildHooks = nullptr;
void ResetBuildHooks() { gBuildHooks = nullptr; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/build_hooks", ResetBuildHooks);
}  // namespace

void SetBuildHooks(BuildHooks* hooks) { gBuildHooks = hooks; }

BuildHooks& Hooks() { return gBuildHooks != nullptr ? *gBuildHooks : CompilerHooks(); }

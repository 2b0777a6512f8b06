/*
 * Holds two process-wide settings and the function that returns them to their start values.
 */
#include "support/app_state.h"

#include "support/session_reset.h"

bool gDebugFlag = false;
int gStatusMode = 0;

namespace {
void ResetAppState() {
  gDebugFlag = false;
  gStatusMode = 0;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kSupport, StateLife::kRun, "support/app_state", ResetAppState);
}  // namespace

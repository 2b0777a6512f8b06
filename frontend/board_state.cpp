/*
 * Keeps two board flags as globals; gTargetNeedsReset has only functions that clear it here, so
 * raising it means writing the variable directly.
 */
#include "frontend/board_state.h"

#include "support/session_reset.h"

u8 gBiosReady = 0;
u8 gTargetNeedsReset = 0;

u8 GetBiosReady() { return gBiosReady; }
void SetBiosReady(u8 ready) { gBiosReady = ready; }
void ClearTargetNeedsReset() { gTargetNeedsReset = 0; }

void ResetBoardState() {
  gBiosReady = 0;
  gTargetNeedsReset = 0;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/board_state",
                                            ResetBoardState);
}  // namespace

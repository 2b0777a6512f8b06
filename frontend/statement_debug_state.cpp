/*
 * Holds the position and addresses of the last statement debug point, reset per compile.
 */
#include "frontend/statement_debug_state.h"
#include "support/session_reset.h"

i16 gLastDebugLine = 0;
i16 gLastDebugColumn = 0;
ADDR24 gLastRst28Addr = 0;
ADDR24 gAfterDebugPoint = 0xFFFF;

void ResetStatementDebugState() {
  gLastDebugLine = 0;
  gLastDebugColumn = 0;
  // Keeps the bank and replaces the logical part: 0x12E400 becomes 0x12FFFF.
  gAfterDebugPoint = (gAfterDebugPoint & 0xFF0000) | 0xFFFF;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/statement_debug_state",
                                            ResetStatementDebugState);
}  // namespace

/*
 * Compares target addresses and holds the window settings, which a reset puts back together.
 */
#include "support/addr24.h"

#include "support/session_reset.h"

i16 gCfgLogx = 14;
u32 gXmemWindowStart = 14 * 4096;

i32 Addr24Distance(ADDR24 a, ADDR24 b) {
  return static_cast<i32>(Addr24ToPhysical(a) - Addr24ToPhysical(b));
}

int Addr24Equal(ADDR24 a, ADDR24 b) {
  // Root addresses ignore the bank: 011234h equals 051234h.
  if (!Addr24InWindow(a)) return Addr24Logical(a) == Addr24Logical(b) ? 1 : 0;
  return (a & 0xFFFFFF) == (b & 0xFFFFFF) ? 1 : 0;
}

void ResetAddressWindow() {
  gCfgLogx = 14;
  gXmemWindowStart = 14 * 4096;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kSupport, StateLife::kRun, "support/addr24", ResetAddressWindow);
}

#include "support/addr24.h"

#include "support/session_reset.h"

i16 gCfgLogx = 14;
u32 gXmemWindowStart = 14 * 4096;

namespace {
constexpr u32 kPhysicalMask = 0xFFFFF;  // 1 MB
}

bool Addr24InWindow(ADDR24 a) { return Addr24Logical(a) >= gXmemWindowStart; }

u32 Addr24ToPhysical(ADDR24 a) {
  u32 logical = Addr24Logical(a);
  if (logical < gXmemWindowStart) return logical;
  return (logical + static_cast<u32>(Addr24Bank(a)) * 4096) & kPhysicalMask;
}

ADDR24 PhysicalToAddr24(u32 physical) {
  u32 bank = ((physical >> 12) - static_cast<u32>(gCfgLogx)) & 0xFF;
  u32 logical = (physical & 0xFFF) + (gXmemWindowStart & 0xFFFF);
  return MakeAddr24(bank, logical);
}

ADDR24 Addr24Add(ADDR24 a, i32 n) {
  if (!Addr24InWindow(a))
    return MakeAddr24(Addr24Bank(a), static_cast<u32>(Addr24Logical(a)) + static_cast<u32>(n));
  return PhysicalToAddr24(Addr24ToPhysical(a) + static_cast<u32>(n));
}

i32 Addr24Distance(ADDR24 a, ADDR24 b) {
  return static_cast<i32>(Addr24ToPhysical(a) - Addr24ToPhysical(b));
}

int Addr24Equal(ADDR24 a, ADDR24 b) {
  if (!Addr24InWindow(a)) return Addr24Logical(a) == Addr24Logical(b) ? 1 : 0;
  return (a & 0xFFFFFF) == (b & 0xFFFFFF) ? 1 : 0;
}

bool Addr24Less(ADDR24 a, ADDR24 b) { return Addr24ToPhysical(a) < Addr24ToPhysical(b); }

void ResetAddressWindow() {
  gCfgLogx = 14;
  gXmemWindowStart = 14 * 4096;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kSupport, StateLife::kRun, "support/addr24", ResetAddressWindow);
}

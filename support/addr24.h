// Target addresses: an 8-bit bank (xpc) and a 16-bit logical address. Logical
// addresses from the window start up map through the bank onto the 1 MB
// physical memory; addresses below it are root addresses and map one to one.
#pragma once

#include "platform/types.h"

using ADDR24 = u32;  // bits 0-15 logical, bits 16-23 bank, bits 24-31 zero

inline constexpr ADDR24 gNoAddress = 0;

// Logical start of the window (4096 x logx); set per compile.
extern u32 gXmemWindowStart;
// logx: the window's start page, also the bank bias of PhysicalToAddr24.
extern i16 gCfgLogx;

struct Addr24Parts {
  u16 logical;
  u8 xpc;
};

constexpr ADDR24 MakeAddr24(u32 xpc, u32 logical) { return ((xpc & 0xFF) << 16) | (logical & 0xFFFF); }
constexpr ADDR24 Addr24FromParts(const Addr24Parts& p) { return MakeAddr24(p.xpc, p.logical); }
constexpr ADDR24 Addr24FromLong(i32 value) { return static_cast<ADDR24>(value); }
constexpr u16 Addr24Logical(ADDR24 a) { return static_cast<u16>(a & 0xFFFF); }
constexpr u8 Addr24Bank(ADDR24 a) { return static_cast<u8>((a >> 16) & 0xFF); }

// True when the logical part lies at or above the window start.
inline bool Addr24InWindow(ADDR24 a) { return Addr24Logical(a) >= gXmemWindowStart; }
inline u32 Addr24ToPhysical(ADDR24 a) {
  constexpr u32 kPhysicalMask = 0xFFFFF;  // 1 MB
  const u32 logical = Addr24Logical(a);
  if (logical < gXmemWindowStart) return logical;
  return (logical + static_cast<u32>(Addr24Bank(a)) * 4096) & kPhysicalMask;
}
inline ADDR24 PhysicalToAddr24(u32 physical) {
  const u32 bank = ((physical >> 12) - static_cast<u32>(gCfgLogx)) & 0xFF;
  const u32 logical = (physical & 0xFFF) + (gXmemWindowStart & 0xFFFF);
  return MakeAddr24(bank, logical);
}
inline ADDR24 Addr24Add(ADDR24 a, i32 n) {
  if (!Addr24InWindow(a))
    return MakeAddr24(Addr24Bank(a), static_cast<u32>(Addr24Logical(a)) + static_cast<u32>(n));
  return PhysicalToAddr24(Addr24ToPhysical(a) + static_cast<u32>(n));
}
// The address n bytes on in the same view: the bank is kept, as a code cache
// keeps it while it runs past the page end up to its next room check. Sites
// and labels of one piece of code must share their view, or a relative
// displacement between them comes out as a bank apart.
constexpr ADDR24 Addr24Step(ADDR24 a, i32 n) {
  return MakeAddr24(Addr24Bank(a), static_cast<u32>(Addr24Logical(a)) + static_cast<u32>(n));
}
i32 Addr24Distance(ADDR24 a, ADDR24 b);
int Addr24Equal(ADDR24 a, ADDR24 b);
inline bool Addr24Less(ADDR24 a, ADDR24 b) { return Addr24ToPhysical(a) < Addr24ToPhysical(b); }

// Restores the window to its default (logx 14: 0xE000).
void ResetAddressWindow();

#include "codegen/memory_config.h"

#include <algorithm>

#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/session_reset.h"

Z180MemoryConfiguration gZ180MemoryConfiguration;
QNKMemoryConfiguration gQNKMemoryConfiguration;
MemoryConfiguration* gMemoryConfiguration = &gQNKMemoryConfiguration;
u16 gFlashCodeLimit = 0;
BoardMemory gBoardMemory;

namespace {

bool FlashImage() { return (gLoadFlags & kLoadFlash) != 0; }

// The Z180 board's BIOS sets CBAR to E6h: the bank area (RAM) from 6000h, the
// common area through which extended memory is seen from E000h. Below 6000h
// the processor sees the flash one to one.
constexpr u16 kZ180BankAreaBase = 0x6000;

// Flash is erased and written in 4 KB pages; the top page at least holds the
// ID block.
constexpr u32 kFlashPage = 0x1000;

// The end of the 1 MB physical space.
constexpr u32 kPhysicalEnd = 0x100000;

// One past the last flash byte that program code may take.
u32 FlashCodeEnd() {
  u32 size = gBoardMemory.flashSize != 0 ? gBoardMemory.flashSize : kDefaultFlashSize;
  u32 reserved = std::max(gBoardMemory.flashTopReserved, kFlashPage);
  reserved = (reserved + kFlashPage - 1) & ~(kFlashPage - 1);
  return size > reserved ? size - reserved : 0;
}

u16 CurrentLogical(const EmitCache* cache) {
  return cache != nullptr ? Addr24Logical(cache->current) : static_cast<u16>(0);
}

}  // namespace

u16 RoundToFlashPage(u16 address) {
  if (!FlashImage()) return address;
  return static_cast<u16>(std::min(address, gFlashCodeLimit) & 0xF000);
}

u16 RoundToFlashPageAbove(u16 address) {
  u16 rounded = RoundToFlashPage(address);
  return FlashImage() ? static_cast<u16>(rounded + 0x1000) : rounded;
}

u16 Z180MemoryConfiguration::DataBoundary() { return RoundToFlashPageAbove(CurrentLogical(gRootCodeCache)); }

std::optional<u16> Z180MemoryConfiguration::RootCodeTop() {
  return FlashImage() ? std::min(kZ180BankAreaBase, gFlashCodeLimit) : kZ180BankAreaBase;
}

std::optional<u32> Z180MemoryConfiguration::XmemCodeTop() {
  if (FlashImage()) return FlashCodeEnd();
  return gBoardMemory.ramImageEnd != 0 ? gBoardMemory.ramImageEnd : kPhysicalEnd;
}

u16 Z180MemoryConfiguration::VariablesBoundary() { return RoundToFlashPage(CurrentLogical(gVariableCachePtr)); }

u16 QNKMemoryConfiguration::DataBoundary() {
  EmitCache* cache = gVariableCachePtr;
  if (cache == nullptr) return 0;
  if (cache->origin == nullptr) cache->WarnNoOrigin();
  const OriginDirective& o = cache->GetOrigin();
  i32 size = static_cast<i32>(o.size);
  u32 start = Addr24Logical(o.start);
  return static_cast<u16>(o.FillsUpward() ? start + size - 1 : start - size + 1);
}

u16 QNKMemoryConfiguration::VariablesBoundary() { return RoundToFlashPage(CurrentLogical(gVariableCachePtr)); }

bool QNKMemoryConfiguration::KeepsConstantsApart() { return separateConstants != 0 && !FlashImage(); }

namespace {
void ResetMemoryConfiguration() {
  gQNKMemoryConfiguration.separateConstants = 0;
  gMemoryConfiguration = &gQNKMemoryConfiguration;
  gFlashCodeLimit = 0;
  gBoardMemory = BoardMemory{};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kRun, "codegen/memory_config",
                                            ResetMemoryConfiguration);
}  // namespace

// How the processor's memory is configured: the limit of static data, the
// variables boundary and whether constants are kept apart from code.
#pragma once

#include <optional>

#include "platform/types.h"

class MemoryConfiguration {
 public:
  virtual ~MemoryConfiguration() = default;
  // The address that static data must not pass (checked before data is reserved).
  virtual u16 DataBoundary() = 0;
  virtual u16 VariablesBoundary() = 0;
  virtual bool KeepsConstantsApart() = 0;
  // The first root address that root code (and the constants that go with it)
  // must not reach when no origin bounds it; none when only origins do.
  virtual std::optional<u16> RootCodeTop() = 0;
  // The physical address that extended-memory code must not reach when no
  // origin bounds it; none when only origins do.
  virtual std::optional<u32> XmemCodeTop() = 0;
};

class Z180MemoryConfiguration final : public MemoryConfiguration {
 public:
  // The current root code address, capped and rounded up to its flash page.
  u16 DataBoundary() override;
  u16 VariablesBoundary() override;
  bool KeepsConstantsApart() override { return false; }
  // Root code ends where the bank area begins; a flash image's also at the
  // flash code limit, where its extended-memory code begins.
  std::optional<u16> RootCodeTop() override;
  // Extended-memory code runs to the end of the board's flash (short of the
  // top area that keeps the ID block; a flash of unknown size counts as
  // kDefaultFlashSize), or for a RAM image to the end of the RAM it may fill.
  std::optional<u32> XmemCodeTop() override;
};

class QNKMemoryConfiguration final : public MemoryConfiguration {
 public:
  // The far end of the variables origin (warns when there is none).
  u16 DataBoundary() override;
  u16 VariablesBoundary() override;
  // Constants apart from code: only with the switch set and no flash image.
  bool KeepsConstantsApart() override;
  // The root code origins bound its code.
  std::optional<u16> RootCodeTop() override { return std::nullopt; }
  // The extended-memory code origins bound its code.
  std::optional<u32> XmemCodeTop() override { return std::nullopt; }

  u8 separateConstants = 0;
};

extern Z180MemoryConfiguration gZ180MemoryConfiguration;
extern QNKMemoryConfiguration gQNKMemoryConfiguration;
// The configuration of the current processor (SetTargetCpu sets it).
extern MemoryConfiguration* gMemoryConfiguration;

// The highest code address of a flash image, (roms + romx) x 4096; the build
// driver sets it for a flash image.
extern u16 gFlashCodeLimit;

// The board's memory as the build knows it (the build driver sets it): the
// flash size in bytes (0: not known), the bytes the top of the flash keeps
// for the ID and user blocks (0: not known), and the physical end of the RAM
// a RAM image may fill (0: not known, the end of the physical space).
struct BoardMemory {
  u32 flashSize = 0;
  u32 flashTopReserved = 0;
  u32 ramImageEnd = 0;
};
extern BoardMemory gBoardMemory;

// The size a flash of unknown size is taken for.
inline constexpr u32 kDefaultFlashSize = 0x40000;

// A flash image (load flag 0x01): the address capped at the flash code limit
// and rounded down to its 4 KB page; otherwise the address unchanged.
u16 RoundToFlashPage(u16 address);
// The same, one page further for a flash image.
u16 RoundToFlashPageAbove(u16 address);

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

  u8 separateConstants = 0;
};

extern Z180MemoryConfiguration gZ180MemoryConfiguration;
extern QNKMemoryConfiguration gQNKMemoryConfiguration;
// The configuration of the current processor (SetTargetCpu sets it).
extern MemoryConfiguration* gMemoryConfiguration;

// The highest code address of a flash image, (roms + romx) x 4096; the build
// driver sets it for a flash image.
extern u16 gFlashCodeLimit;

// A flash image (load flag 0x01): the address capped at the flash code limit
// and rounded down to its 4 KB page; otherwise the address unchanged.
u16 RoundToFlashPage(u16 address);
// The same, one page further for a flash image.
u16 RoundToFlashPageAbove(u16 address);

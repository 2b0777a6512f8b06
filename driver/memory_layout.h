// The memory map's view of the compiler: the processor kind, the caches, the
// parameter file, the BIOS code end and the live link settings.
#pragma once

#include "image/memory_map.h"
#include "resources/message_names.h"

class CompilerMemoryLayoutHost final : public MemoryLayoutHost {
 public:
  CpuKind TargetCpuKind() const override;
  u16 FirstRootCodeAddress() const override;
  // The start-up code builder's size-only answer.
  u16 StartupCodeSize() const override;
  bool PointerChecks() const override;
  u16 FreeSize() const override;
  u16 AuxStackSize() const override;
  u16 HeapSize() const override;
  ADDR24 VariableCacheCurrent() const override;
  bool VariableCacheOrigin(ADDR24* start, u32* size, int* direction) const override;
  bool FlashReload() const override;
  // Without live link settings the link is serial.
  bool LinkUsesTcp() const override;
  u32& BiosCodeEnd() override;
  void SetCommonAreaEndLow(u16 top) override;
};

// The compiler's answers, the standard host of the memory map.
MemoryLayoutHost& CompilerMemoryLayout();

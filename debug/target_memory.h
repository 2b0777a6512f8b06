// Reads of the stopped target's memory for the debug windows; a failed read
// raises the link's exception.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

class TargetMemory {
 public:
  virtual ~TargetMemory() = default;
  virtual void ReadLogical(ADDR24 address, u8* out, int count) = 0;
  virtual void ReadPhysical(u32 address, u8* out, int count) = 0;
};

// The registers of the stopped target and the code it sent from its program
// counter, filled from the link's replies.
#pragma once

#include "link/register_record.h"
#include "platform/types.h"
#include "support/addr24.h"

extern RegisterRecord gTargetRegisters;

inline constexpr int kCodeSnapshotSize = 260;
struct CodeSnapshot {
  u8 bytes[kCodeSnapshotSize] = {};
  i16 length = 0;
};
extern CodeSnapshot gCodeSnapshot;

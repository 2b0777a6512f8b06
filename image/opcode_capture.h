// The opcode byte a fixup waits for: a branch whose target is not yet known
// may still change its own opcode while it is emitted, and the byte stored at
// the address goes to the slot. The compiler's fixups arm it; the code caches
// hand on each code byte only while it is armed.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

extern u8* gOpcodeCaptureSlot;
extern ADDR24 gOpcodeCaptureAddress;

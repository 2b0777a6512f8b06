// What the image needs of the compiler above it. The compiler defines these:
// the assembler knows the column being assembled, the fixups wait for opcode
// bytes of code that is still to be stored.
#pragma once

#include "support/addr24.h"

// The 1-based column of the token being assembled, for reports of the caches.
int ImageReportColumn();
// A code byte about to be stored at address.
void CaptureOpcodeByte(ADDR24 address, u8 byte);

// Reads identifiers at the shared source cursor.
#pragma once

#include "platform/types.h"

// Reads the identifier at the cursor into buffer (at least 33 bytes): at most
// 32 bytes are kept, double-byte characters never split, the rest of a longer
// identifier is consumed and dropped. Blanks before it are skipped, across
// lines when acrossLines is set. 1 when an identifier was read, else 0.
int ReadIdentifier(char* buffer, u8 acrossLines);

// The assembler's code output: one code byte into the current code cache (a
// nop first where the byte would follow an I/O prefix it must not), and the
// mark that the line being assembled is fed by the code generator.
#pragma once

#include "image/emit_cache.h"
#include "platform/types.h"
#include "support/addr24.h"

extern u8 gAsmFeedActive;
// Set while an I/O prefix waits for its instruction's byte (asm/asm_tables.h).
extern u8 gIoPrefixArmedMark;

// The byte after an armed I/O prefix: a nop goes first when the byte would
// reach memory through HL.
ADDR24 EmitCodeByteAfterIoPrefix(u8 byte);

// Inline: most bytes follow no armed prefix and go straight to the cache.
inline ADDR24 EmitCodeByte(u8 byte) {
  if (gIoPrefixArmedMark != 0) return EmitCodeByteAfterIoPrefix(byte);
  return gCurrentCodeCache->EmitByte(byte);
}

// True when n code bytes would each go straight to the cache: EmitCodeRun
// then puts them at once.
inline bool CodeRunGoesStraight(int n) { return gIoPrefixArmedMark == 0 && gCurrentCodeCache->TakesRun(n); }

// As EmitCodeByte for each of the n bytes in turn.
inline void EmitCodeRun(const u8* bytes, int n) {
  if (CodeRunGoesStraight(n)) {
    gCurrentCodeCache->PutRun(bytes, n);
    return;
  }
  for (int i = 0; i < n; ++i) EmitCodeByte(bytes[i]);
}

/*
 * Handles the slower path of code output, for a byte that follows an armed I/O prefix.
 */
#include "asm/code_bytes.h"

#include "asm/asm_tables.h"
#include "image/emit_cache.h"
#include "support/session_reset.h"

u8 gAsmFeedActive = 0;

ADDR24 EmitCodeByteAfterIoPrefix(u8 byte) {
  // The nop's own address is dropped; callers get the real byte's.
  if (CheckIoPrefixTarget(byte)) gCurrentCodeCache->EmitByte(0x00);
  return gCurrentCodeCache->EmitByte(byte);
}

namespace {
void ResetCodeBytes() { gAsmFeedActive = 0; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kAsm, StateLife::kCompile, "asm/code_bytes", ResetCodeBytes);
}  // namespace

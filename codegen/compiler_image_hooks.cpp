/*
 * Answers the image by asking the assembler's scanner and the fixups, through one object shared by
 * all callers.
 */
#include "codegen/compiler_image_hooks.h"

#include "asm/asm_scanner.h"
#include "compcore/symbols/fixups.h"

int CompilerImageHooks::ReportColumn() { return AsmTokenColumn(); }

void CompilerImageHooks::CaptureOpcodeByte(ADDR24 address, u8 byte) { ::CaptureOpcodeByte(address, byte); }

CompilerImageHooks& CompilerImageHost() {
  static CompilerImageHooks hooks;
  return hooks;
}

// The compiler's answers to what the image asks of it: the assembler's token
// column, the fixups' opcode capture, and the code generator's way past the
// end of a region (a restart of the statement, a jump to the following
// origin) or of an extended-memory page (statement_restart.cpp).
#pragma once

#include "image/image_hooks.h"

class CompilerImageHooks final : public ImageHooks {
 public:
  int ReportColumn() override;
  void CaptureOpcodeByte(ADDR24 address, u8 byte) override;
  void CheckRoom(EmitCache& cache) override;
  void EnsureRoom(EmitCache& cache) override;
  bool CrossPage(XmemCache& cache, int n, bool emitJump) override;
  void JumpToFollowingOrigin(EmitCache& cache) override;
};

CompilerImageHooks& CompilerImageHost();

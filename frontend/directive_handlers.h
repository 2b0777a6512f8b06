// The compiler's directive handlers: #use, the message directives, the origin
// directives and the pragma words that select the processor and frame the
// BIOS are carried out, #memmap, #class, #debug and #nodebug by the unit
// compile loop, #funcchain and #makechain with the code generator's chains.
#pragma once

#include "compcore/input/seam_directive_handlers.h"

class CompilerDirectiveHandlers : public DirectiveHandlers {
 public:
  void HandleUseDirective() override;
  void HandleMessageDirective(i16 kind) override;
  void HandleFuncchainDirective() override;
  void HandleMakechainDirective() override;
  void HandleMemmapDirective() override;
  void HandleClassDirective() override;
  void HandleOriginDirective(OriginKind kind) override;
  void ReportIncludeNotSupported() override;
  void SetDebugMode(u8* flags, int on) override;
  void SetTargetCpu(CpuKind kind) override;
  void BeginBiosCompile() override;
  void EndBiosCompile() override;
};

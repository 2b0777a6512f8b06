// Handlers of directives whose work belongs to the unit compile loop, the
// directive handlers of the statement compiler, the code generator and the
// build driver. The preprocessor decides which directive a line is and calls
// these. The compiler's set (CompilerDirectiveHandlers) is in force by default (set at start-up);
// the recording stand-in serves the preprocess stage and the input tests.
#pragma once

#include "isa/cpu_kind.h"
#include "platform/types.h"

enum class OriginKind { Corg, Dorg, Rcodorg, Xcodorg, Wcodorg, Rconorg, Rvarorg, Wvarorg };

class DirectiveHandlers {
 public:
  virtual ~DirectiveHandlers() = default;
  // The cursor stands after the directive word in each.
  virtual void HandleUseDirective() = 0;
  virtual void HandleMessageDirective(i16 kind) = 0;  // 0 error, 1 serious, 2 trivial, 3 fatal
  virtual void HandleFuncchainDirective() = 0;
  virtual void HandleMakechainDirective() = 0;
  virtual void HandleMemmapDirective() = 0;        // the line is expanded
  virtual void HandleClassDirective() = 0;         // the line is expanded
  // #corg and #dorg come with the line expanded; the other words expand it
  // as they parse it.
  virtual void HandleOriginDirective(OriginKind kind) = 0;
  virtual void ReportIncludeNotSupported() = 0;
  virtual void SetDebugMode(u8* flags, int on) = 0;
  // Pragma words.
  virtual void SetTargetCpu(CpuKind kind) = 0;  // "Zilog180", "Quendle"
  virtual void BeginBiosCompile() = 0;      // "CompileBIOS"
  virtual void EndBiosCompile() = 0;        // "CompileProgram" while the BIOS is compiled
};

DirectiveHandlers& Directives();
void SetDirectiveHandlers(DirectiveHandlers* handlers);
// The compiler's set (CompilerDirectiveHandlers), set at start-up.
void SetStandardDirectiveHandlers(DirectiveHandlers* handlers);

// A recording stand-in for the directive handlers: the preprocess stage, the
// input tests, fuzzing and benchmarks use it to see which directives the
// preprocessor hands on, without carrying them out.
#pragma once

#include <string>
#include <vector>

#include "compcore/input/seam_directive_handlers.h"

// Records every dispatched directive ("use", "message 0", "origin 3" ...).
// #use reads its name and pushes the library's headers; the message
// directives report their text; the rest only record.
class StandInDirectiveHandlers : public DirectiveHandlers {
 public:
  void HandleUseDirective() override;
  void HandleMessageDirective(i16 kind) override;
  void HandleFuncchainDirective() override { calls.push_back("funcchain"); }
  void HandleMakechainDirective() override { calls.push_back("makechain"); }
  void HandleMemmapDirective() override;
  void HandleClassDirective() override;
  void HandleOriginDirective(OriginKind kind) override;
  void ReportIncludeNotSupported() override;
  void SetDebugMode(u8* flags, int on) override;
  void SetTargetCpu(CpuKind kind) override { calls.push_back("cpu " + std::to_string(CpuKindNumber(kind))); }
  void BeginBiosCompile() override { calls.push_back("CompileBIOS"); }
  void EndBiosCompile() override { calls.push_back("CompileProgram"); }

  std::vector<std::string> calls;
};

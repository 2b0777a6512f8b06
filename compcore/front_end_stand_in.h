// Stand-ins for the front-end services and directive handlers, used until the
// symbol table, the expression compiler and the statement compiler's
// directive handlers are wired in. They serve the tests, the preprocess stage
// and the fuzz target; nothing here is the final behaviour of those modules.
#pragma once

#include <string>
#include <vector>

#include "compcore/seam_directive_handlers.h"
#include "compcore/seam_front_end.h"

// Identifiers as the scanner's classes define them; integer constant
// expressions with the C operators; the Z180 register names.
class StandInFrontEnd : public FrontEndServices {
 public:
  int ReadIdentifier(char* name) override;
  i16 EvalConstInt() override;
  void ReportNameError(const char* name) override;
  int LookupRegisterName(const char* name) override;
};

// Records every dispatched directive ("use", "error", "origin 3" ...). #use
// reads its name and pushes the library's headers; the message directives
// report their text; the rest only record.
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
  void SetTargetCpu(int kind) override { calls.push_back("cpu " + std::to_string(kind)); }
  void BeginBiosCompile() override { calls.push_back("CompileBIOS"); }
  void EndBiosCompile() override { calls.push_back("CompileProgram"); }

  std::vector<std::string> calls;
};

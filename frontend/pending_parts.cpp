// The front end's later parts as far as they exist: function declarators are
// declared (with their prototype parameters) and every function definition
// is reported as not compiled, its body passed over; initialiser values are
// compiled by the expression compiler.
#include "codegen/function_chains.h"
#include "frontend/front_end_parts.h"
#include "frontend/function_compiler.h"
#include "frontend/initializer_value.h"
#include "support/session_reset.h"

namespace {

class PendingFrontEndParts : public FrontEndParts {
 public:
  int CompileFunctionBody(i16 kind, i16 type, i16 storage, i32 placement) override {
    return CompileFunctionDefinition(kind, type, storage, placement);
  }

  InitValue CompileInitializerValue() override { return CompileInitializerOperand(); }

  void EmitGlobalInitChain() override { ::EmitGlobalInitChain(); }
};

PendingFrontEndParts gPendingParts;
FrontEndParts* gParts = nullptr;

}  // namespace

FrontEndParts& Parts() { return gParts != nullptr ? *gParts : gPendingParts; }
void SetFrontEndParts(FrontEndParts* parts) { gParts = parts; }

namespace {
void ResetParts() { gParts = nullptr; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/parts", ResetParts);
}  // namespace

// The installed seams of the compiler input, with their defaults.
#include "frontend/directive_handlers.h"
#include "frontend/front_end_compiler.h"
#include "compcore/input/seam_compile_host.h"
#include "compcore/input/seam_directive_handlers.h"
#include "compcore/input/seam_front_end.h"
#include "support/session_reset.h"

namespace {
CompileHost gDefaultHost;
// Null selects the default object beside it, and so for the other two pairs. Installed objects are
// not owned and must outlive their installation.
CompileHost* gHost = nullptr;
CompilerFrontEnd gDefaultFrontEnd;
FrontEndServices* gFrontEnd = nullptr;
CompilerDirectiveHandlers gDefaultDirectives;
DirectiveHandlers* gDirectives = nullptr;
}  // namespace

// The choice is made at each call, so a new host takes effect at once, except through a reference
// that was kept.
CompileHost& Host() { return gHost != nullptr ? *gHost : gDefaultHost; }
void SetCompileHost(CompileHost* host) { gHost = host; }

FrontEndServices& FrontEnd() { return gFrontEnd != nullptr ? *gFrontEnd : gDefaultFrontEnd; }
void SetFrontEndServices(FrontEndServices* services) { gFrontEnd = services; }

DirectiveHandlers& Directives() { return gDirectives != nullptr ? *gDirectives : gDefaultDirectives; }
void SetDirectiveHandlers(DirectiveHandlers* handlers) { gDirectives = handlers; }

namespace {
// Drops the installed pointers at the run reset, so that the next run starts with the defaults.
void ResetFrontEndSeams() {
  SetCompileHost(nullptr);
  SetFrontEndServices(nullptr);
  SetDirectiveHandlers(nullptr);
}
const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/seams", ResetFrontEndSeams);
}  // namespace

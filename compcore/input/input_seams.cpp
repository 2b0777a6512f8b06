// The installed seams of the compiler input, with their defaults: the compile
// host does nothing; the front end's services and the directive handlers are
// the compiler's, set on first use.
#include "compcore/input/seam_compile_host.h"
#include "compcore/input/seam_directive_handlers.h"
#include "compcore/input/seam_front_end.h"
#include "support/seam.h"
#include "support/session_reset.h"

namespace {
CompileHost gDefaultHost;
CompileHost* gHost = nullptr;
Seam<FrontEndServices> gFrontEnd;
Seam<DirectiveHandlers> gDirectives;
}  // namespace

CompileHost& Host() { return gHost != nullptr ? *gHost : gDefaultHost; }
void SetCompileHost(CompileHost* host) { gHost = host; }

FrontEndServices& FrontEnd() { return gFrontEnd.Get(); }
void SetFrontEndServices(FrontEndServices* services) { gFrontEnd.Install(services); }
void SetStandardFrontEndServices(FrontEndServices* services) { gFrontEnd.SetStandard(services); }

DirectiveHandlers& Directives() { return gDirectives.Get(); }
void SetDirectiveHandlers(DirectiveHandlers* handlers) { gDirectives.Install(handlers); }
void SetStandardDirectiveHandlers(DirectiveHandlers* handlers) { gDirectives.SetStandard(handlers); }

namespace {
void ResetInputSeams() {
  SetCompileHost(nullptr);
  SetFrontEndServices(nullptr);
  SetDirectiveHandlers(nullptr);
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/input_seams", ResetInputSeams);
}  // namespace

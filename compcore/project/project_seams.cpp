/*
 * Decides which implementation answers when the project asks for a macro sink, compiler options,
 * link settings or shell. An installed member wins over the standard one, and each is chosen
 * separately, so a caller may replace just one. The macro sink falls back to the compiler's macro
 * table directly.
 */
#include "compcore/project/project_seams.h"

#include "compcore/project/project_macro_sink.h"
#include "support/seam.h"
#include "support/session_reset.h"
#include "support/xerr.h"

namespace {
ProjectSeams gSeams;
ProjectSeams gStandard;

// The installed member, else the standard one (set on first use).
template <class Interface>
Interface& Answer(Interface* ProjectSeams::*member) {
  InstallStandardAnswersOnce();
  Seam<Interface> seam;
  seam.Install(gSeams.*member);
  seam.SetStandard(gStandard.*member);
  return seam.Get();
}
}  // namespace

void SetProjectSeams(const ProjectSeams& seams) { gSeams = seams; }
const ProjectSeams& GetProjectSeams() { return gSeams; }
void SetStandardProjectSeams(const ProjectSeams& seams) {
  // Runs the one-time set-up first, so that a later first use does not put its answers over the
  // ones given here.
  InstallStandardAnswersOnce();
  gStandard = seams;
}

ProjectMacroSink& ProjectMacros() { return gSeams.macros != nullptr ? *gSeams.macros : CompilerMacroSink(); }
ProjectCompilerOptions& ProjectCompiler() { return Answer(&ProjectSeams::compiler); }
ProjectLinkSettings& ProjectLink() { return Answer(&ProjectSeams::link); }
ProjectShell& ProjectShellSeam() { return Answer(&ProjectSeams::shell); }

namespace {
// Drops the installed seams but keeps the standard ones.
void ResetProjectSeams() { gSeams = ProjectSeams{}; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kProject, StateLife::kRun, "project/project_seams",
                                            ResetProjectSeams);
}  // namespace

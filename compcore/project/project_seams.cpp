#include "compcore/project/project_seams.h"

#include "compcore/project/project_macro_sink.h"
#include "support/seam.h"
#include "support/session_reset.h"
#include "support/xerr.h"

namespace {
ProjectSeams gSeams;
ProjectSeams gStandard;

// The installed member, else the standard one.
template <class Interface>
Interface& Answer(Interface* installed, Interface* standard) {
  Seam<Interface> seam;
  seam.Install(installed);
  seam.SetStandard(standard);
  return seam.Get();
}
}  // namespace

void SetProjectSeams(const ProjectSeams& seams) { gSeams = seams; }
const ProjectSeams& GetProjectSeams() { return gSeams; }
void SetStandardProjectSeams(const ProjectSeams& seams) { gStandard = seams; }

ProjectMacroSink& ProjectMacros() { return gSeams.macros != nullptr ? *gSeams.macros : CompilerMacroSink(); }
ProjectCompilerOptions& ProjectCompiler() { return Answer(gSeams.compiler, gStandard.compiler); }
ProjectLinkSettings& ProjectLink() { return Answer(gSeams.link, gStandard.link); }
ProjectShell& ProjectShellSeam() { return Answer(gSeams.shell, gStandard.shell); }

namespace {
void ResetProjectSeams() { gSeams = ProjectSeams{}; }
const SessionReset kReset(ResetRank::kProject, StateLife::kRun, "project/project_seams", ResetProjectSeams);
}  // namespace

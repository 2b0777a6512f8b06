#include "compcore/project/project_seams.h"

#include "compcore/project/project_macro_sink.h"
#include "support/session_reset.h"
#include "support/xerr.h"

namespace {
ProjectSeams gSeams;
}  // namespace

void SetProjectSeams(const ProjectSeams& seams) { gSeams = seams; }
const ProjectSeams& GetProjectSeams() { return gSeams; }

ProjectMacroSink& ProjectMacros() { return gSeams.macros != nullptr ? *gSeams.macros : CompilerMacroSink(); }
ProjectCompilerOptions& ProjectCompiler() {
  return gSeams.compiler != nullptr ? *gSeams.compiler : StandardProjectCompiler();
}
ProjectLinkSettings& ProjectLink() { return gSeams.link != nullptr ? *gSeams.link : StandardProjectLink(); }
ProjectShell& ProjectShellSeam() { return gSeams.shell != nullptr ? *gSeams.shell : StandardProjectShell(); }

namespace {
void ResetProjectSeams() { gSeams = ProjectSeams{}; }
const SessionReset kReset(ResetRank::kProject, StateLife::kRun, "project/project_seams", ResetProjectSeams);
}  // namespace

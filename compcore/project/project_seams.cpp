#include "compcore/project/project_seams.h"

#include "compcore/project/project_macro_sink.h"
#include "support/session_reset.h"
#include "support/xerr.h"

namespace {
ProjectSeams gSeams;

template <typename T>
T& Require(T* seam) {
  if (seam == nullptr) VEK_THROW(xInternal);
  return *seam;
}
}  // namespace

void SetProjectSeams(const ProjectSeams& seams) { gSeams = seams; }
const ProjectSeams& GetProjectSeams() { return gSeams; }

ProjectMacroSink& ProjectMacros() { return gSeams.macros != nullptr ? *gSeams.macros : CompilerMacroSink(); }
ProjectCompilerOptions& ProjectCompiler() { return Require(gSeams.compiler); }
ProjectLinkSettings& ProjectLink() { return Require(gSeams.link); }
ProjectShell& ProjectShellSeam() { return Require(gSeams.shell); }

namespace {
void ResetProjectSeams() { gSeams = ProjectSeams{}; }
const SessionReset kReset(ResetRank::kProject, StateLife::kRun, "project/project_seams", ResetProjectSeams);
}  // namespace

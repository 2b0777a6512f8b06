#include "compcore/project/project_seams.h"

#include "compcore/project/project_macro_sink.h"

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

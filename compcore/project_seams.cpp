/*
 * Keeps one set of replaceable project services; each accessor looks at the set on every call and
 * falls back to the default service where the pointer is null, so a newly set one serves from the
 * next call.
 */
#include "compcore/project_seams.h"

#include "compcore/project_default_seams.h"
#include "compcore/project_macro_sink.h"

namespace {
ProjectSeams gSeams;
}  // namespace

void SetProjectSeams(const ProjectSeams& seams) { gSeams = seams; }
const ProjectSeams& GetProjectSeams() { return gSeams; }

ProjectMacroSink& ProjectMacros() { return gSeams.macros != nullptr ? *gSeams.macros : CompilerMacroSink(); }
ProjectCompilerOptions& ProjectCompiler() {
  return gSeams.compiler != nullptr ? *gSeams.compiler : DefaultProjectCompiler();
}
ProjectLinkSettings& ProjectLink() { return gSeams.link != nullptr ? *gSeams.link : DefaultProjectLink(); }
ProjectShell& ProjectShellSeam() { return gSeams.shell != nullptr ? *gSeams.shell : DefaultProjectShell(); }

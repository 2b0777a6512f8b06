/*
 * Copies the compile options, file choices, message limits and defines into editable fields and,
 * on Commit, puts them in force. Commit runs every check before its first write, then updates the
 * compiler, the global settings and the message ring, and last the project. Limits are edited as
 * text, with an empty one meaning no change.
 */
#include "gui/optionmodels/compiler_options_model.h"

#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_seams.h"
#include "gui/optionmodels/option_field.h"
#include "gui/settings/settings_records.h"

namespace {

constexpr NumberFieldRange kErrorRange{"Errors", 1, 100};
// 1 is taken (its halves are 0 and 1), and the message says so.
constexpr NumberFieldRange kWarningRange{"Warnings", 1, 100};

// The compiler holds the warning limit as two parts while the dialog edits one number, so this sum
// is what the dialog shows and what Commit compares.
i16 WarningTotal() {
  i16 first = 0, second = 0;
  ProjectCompiler().GetMaxWarningsShown(first, second);
  return static_cast<i16>(first + second);
}

}  // namespace

CompilerOptionsModel::CompilerOptionsModel(const TVKProject* project) {
  CompileOptionValues o = ProjectCompiler().GetCompilerOptions();
  // A stored level outside 0 to 2 is taken as 0, so the field starts with a value the dialog
  // knows.
  warningLevel = o.warningLevel >= 0 && o.warningLevel <= 2 ? o.warningLevel : 0;
  indexChecks = o.indexCheck != 0;
  pointerChecks = o.pointerCheck != 0;
  optimizeSize = o.sizeOptimisation != 0;
  prototypes = o.prototypeCheck != 0;
  demotion = o.demotionWarning != 0;
  pointerWarnings = o.pointerWarning != 0;
  inRam = gInRam != 0;
  restrictWatch = gRestrictWatch != 0;
  useLibFile = gUseLibFile != 0;
  libFile = gLibFilePath;
  useBiosFile = gUseBiosFile != 0;
  biosFile = gBiosFilePath;
  errorLimit = std::to_string(ProjectCompiler().GetMaxErrorsShown());
  warningLimit = std::to_string(WarningTotal());
  if (project != nullptr) defines = project->definesText();
}

// Limits of 20 errors and 30 warnings give 52 rows. At the upper bounds it is 202, well inside an
// i16.
i16 CompilerOptionsModel::RingRowsFor(i16 errors, i16 warnings) { return static_cast<i16>(errors + warnings + 2); }

std::string CompilerOptionsModel::CheckLimits() const {
  // An empty text skips the range check, since it asks for no change.
  if (!errorLimit.empty()) {
    FieldCheck e = CheckNumberField(errorLimit, kErrorRange);
    if (!e.ok) return e.message;
  }
  if (!warningLimit.empty()) {
    FieldCheck w = CheckNumberField(warningLimit, kWarningRange);
    if (!w.ok) return w.message;
  }
  return {};
}

std::string CompilerOptionsModel::Commit(TVKProject* project) const {
  if (std::string refused = CheckLimits(); !refused.empty()) return refused;
  // The caller gets the bare word "defines" as a marker, not as a text to show, because the
  // project has already reported the refusal.
  if (project != nullptr && !project->CheckDefines(defines)) return "defines";

  // Starting from the options in force keeps the members this dialog does not edit.
  CompileOptionValues o = ProjectCompiler().GetCompilerOptions();
  o.warningLevel = warningLevel;
  o.indexCheck = indexChecks ? 1 : 0;
  o.pointerCheck = pointerChecks ? 1 : 0;
  o.sizeOptimisation = optimizeSize ? 1 : 0;
  o.prototypeCheck = prototypes ? 1 : 0;
  o.demotionWarning = demotion ? 1 : 0;
  o.pointerWarning = pointerWarnings ? 1 : 0;
  ProjectCompiler().SetCompilerOptions(o);
  gInRam = inRam ? 1 : 0;
  gRestrictWatch = restrictWatch ? 1 : 0;
  gUseLibFile = useLibFile ? 1 : 0;
  gUseBiosFile = useBiosFile ? 1 : 0;
  // The paths are stored even when their switches are off, so a typed path is kept for later.
  CopyToPathBuffer(gLibFilePath, libFile.c_str());
  CopyToPathBuffer(gBiosFilePath, biosFile.c_str());

  // An empty field keeps its limit; once a limit changed, the ring holds both
  // limits in force (OK on the limits as shown leaves the ring as it is).
  const i16 errorsBefore = ProjectCompiler().GetMaxErrorsShown();
  // Both old totals are needed by the comparison below, so they are read before the setters run.
  const i16 warningsBefore = WarningTotal();
  if (!errorLimit.empty())
    ProjectCompiler().SetMaxErrorsShown(static_cast<i16>(*ParseFieldNumber(errorLimit)));
  if (!warningLimit.empty()) {
    // CheckLimits accepted this same text above, so the parse holds a number from 1 to 100 and can
    // be dereferenced.
    i16 w = static_cast<i16>(*ParseFieldNumber(warningLimit));
    // The second part takes the remainder, so the two add up to the limit again: 25 splits into 12
    // and 13, and 1 into 0 and 1.
    ProjectCompiler().SetMaxWarningsShown(static_cast<i16>(w / 2), static_cast<i16>(w - w / 2));
  }
  if (ProjectCompiler().GetMaxErrorsShown() != errorsBefore || WarningTotal() != warningsBefore)
    gCompilerSettings.messageRingRows = RingRowsFor(ProjectCompiler().GetMaxErrorsShown(), WarningTotal());

  if (project != nullptr) {
    project->WriteCompilerOptions();
    project->SetDefines(defines);
  }
  return {};
}

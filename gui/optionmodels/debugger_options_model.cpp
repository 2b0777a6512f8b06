/*
 * Copies the stdio log and debugging options into editable fields and writes them back on Commit.
 * The five values that affect a build are gathered both from the copy and from the globals as
 * DebugBuildValues, and comparing the two tells whether a rebuild is due.
 */
#include "gui/optionmodels/debugger_options_model.h"

#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "driver/compile_entry.h"

DebugBuildValues DebugBuildValuesNow() {
  return {gEnableBreakpoints != 0, gEnableAsmSingleStep != 0, gEnableWatchExpressions != 0, gMaxBreakpoints,
          gMaxWatchExpressions};
}

DebuggerOptionsModel::DebuggerOptionsModel()
    : outputFile(gStdioLogName),
      autoOpenStdio(gAutoOpenStdio != 0),
      logStdio(gLogStdio != 0),
      appendLog(gAppendStdioLog != 0),
      enableBreakpoints(gEnableBreakpoints != 0),
      enableAsmSingleStep(gEnableAsmSingleStep != 0),
      enableWatches(gEnableWatchExpressions != 0),
      maxBreakpoints(kBreakpointSpinRange, gMaxBreakpoints),
      maxWatches(kWatchSpinRange, gMaxWatchExpressions) {}

DebugBuildValues DebuggerOptionsModel::Values() const {
  // The values are given by position, so their order must match the members of DebugBuildValues.
  return {enableBreakpoints, enableAsmSingleStep, enableWatches, maxBreakpoints.value(), maxWatches.value()};
}

bool DebuggerOptionsModel::NeedsRebuild() const { return !(Values() == DebugBuildValuesNow()); }

bool DebuggerOptionsModel::Commit(TVKProject* project) const {
  // Decided before the globals are written; afterwards both sides would be equal and no rebuild
  // would be marked.
  bool rebuild = NeedsRebuild();
  CopyToPathBuffer(gStdioLogName, outputFile.c_str());
  gAutoOpenStdio = autoOpenStdio ? 1 : 0;
  gLogStdio = logStdio ? 1 : 0;
  gAppendStdioLog = appendLog ? 1 : 0;
  gEnableBreakpoints = enableBreakpoints ? 1 : 0;
  gEnableAsmSingleStep = enableAsmSingleStep ? 1 : 0;
  gEnableWatchExpressions = enableWatches ? 1 : 0;
  gMaxBreakpoints = maxBreakpoints.value();
  gMaxWatchExpressions = maxWatches.value();
  if (rebuild) SetRebuildNeeded(1);
  // Without a project the options still take effect for the session, and only the project's
  // writing is left out.
  if (project != nullptr) {
    project->WriteOutputFile();
    project->WriteDebugOptions();
  }
  return rebuild;
}

// The debugger options dialog's model: the stdio log, the breakpoint, single
// step and watch switches and the two limits, edited as a copy and committed
// on OK or Apply (the limits' spins change the copy only, so Cancel changes
// nothing). A change of any of the five debugging values needs a rebuild.
#pragma once

#include <string>

#include "gui/optionmodels/range_spin.h"

class TVKProject;

// Breakpoints: the powers of two from 1 to 256; watches: 0 to 256.
inline constexpr SpinRange kBreakpointSpinRange{1, 8, 2, true};
inline constexpr SpinRange kWatchSpinRange{0, 256, 1, false};

// The five values a rebuild depends on.
struct DebugBuildValues {
  bool breakpoints = false;
  bool asmSingleStep = false;
  bool watches = false;
  u16 maxBreakpoints = 0;
  u16 maxWatches = 0;
  bool operator==(const DebugBuildValues&) const = default;
};
DebugBuildValues DebugBuildValuesNow();

class DebuggerOptionsModel {
 public:
  DebuggerOptionsModel();  // the options in force

  std::string outputFile;
  bool autoOpenStdio = false;
  bool logStdio = false;
  bool appendLog = false;
  bool enableBreakpoints = false;
  bool enableAsmSingleStep = false;
  bool enableWatches = false;
  RangeSpin maxBreakpoints;
  RangeSpin maxWatches;

  bool breakpointLimitEnabled() const { return enableBreakpoints; }
  bool watchLimitEnabled() const { return enableWatches; }
  // Whether committing would change what the program was built with.
  bool NeedsRebuild() const;
  // Makes the copy the options in force, marks a rebuild when one is needed
  // and has the project write its output file and debug options. True when a
  // rebuild was marked.
  bool Commit(TVKProject* project) const;

 private:
  DebugBuildValues Values() const;
};

// The compiler options dialog's model: the compile options, the project's
// library and BIOS files, the message limits and the defines, edited as a
// copy and committed on OK or Apply. Nothing is committed while any field is
// refused. The compile options and limits go through the compiler's own
// setters; the project writes its compiler options and defines.
#pragma once

#include <string>

#include "platform/types.h"

class TVKProject;

class CompilerOptionsModel {
 public:
  // The options in force and the project's defines (none without a project).
  explicit CompilerOptionsModel(const TVKProject* project = nullptr);

  i16 warningLevel = 2;  // 2 all, 1 serious, 0 none
  bool indexChecks = false;
  bool pointerChecks = false;
  bool optimizeSize = false;
  bool prototypes = false;
  bool demotion = false;
  bool pointerWarnings = false;
  bool inRam = false;
  bool restrictWatch = false;
  bool useLibFile = false;
  std::string libFile;
  bool useBiosFile = false;
  std::string biosFile;
  std::string errorLimit;    // empty: the limit stays
  std::string warningLimit;  // empty: the limits stay
  std::string defines;

  bool libFileEnabled() const { return useLibFile; }
  bool biosFileEnabled() const { return useBiosFile; }

  // The message refusing a limit, or empty. A limit runs from 1 to 100.
  std::string CheckLimits() const;
  // Commits when every field is sound (the project, when there is one, checks
  // the defines and reports a refusal itself). The message refusing a field,
  // "defines" for refused defines, or empty once committed.
  std::string Commit(TVKProject* project) const;
  // The compiler message ring's rows for the limits in force after a commit:
  // the error limit, the two warning halves and 2.
  static i16 RingRowsFor(i16 errors, i16 warnings);
};

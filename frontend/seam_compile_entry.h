// What the directive handlers change in the state of the compile entry above
// them: the program's rebuild flag and the configured RAM segment. The compile
// driver answers (CompilerEntryHost, set on first use by InstallStandardSeams).
#pragma once

#include "platform/types.h"

class CompileEntryHost {
 public:
  virtual ~CompileEntryHost() = default;
  // The rebuild flag of the program.
  virtual void SetRebuildNeeded(u8 flag) = 0;
  // vek.cfg rams, the RAM segment that #corg sets.
  virtual void SetConfiguredRamSegment(u8 segment) = 0;
};

// The installed host, else the standard one.
CompileEntryHost& CompileEntry();
// Installs a host (not owned); null restores the standard one.
void SetCompileEntryHost(CompileEntryHost* host);
void SetStandardCompileEntryHost(CompileEntryHost* host);

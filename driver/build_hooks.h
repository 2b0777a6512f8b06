// What a build needs of the front end and the editor: the compile driver calls these; the compiler's answers
// (CompilerBuildHooks) are in force unless a test installs its own.
#pragma once

#include <string>

#include "platform/types.h"
#include "support/addr24.h"

class BuildHooks {
 public:
  virtual ~BuildHooks() = default;
  // The per-unit compile of the program text the input stack holds.
  virtual void CompileUnit() = 0;
  // The #memmap and #class stacks back to their start.
  virtual void ResetMemmapStacks() = 0;
  // Frees the buffers left on the reversed-argument stack.
  virtual void FreeReversedArguments() = 0;
  // How often the compiled expression used a stack variable.
  virtual i16 StackVariableUses() = 0;
  // Makes sure the stack of jump-record maps holds at least one map.
  virtual void EnsureJumpRecordMap() = 0;
  // Where the compile's xdata lies: the start of its lowest block and the end
  // of its highest; both the address set while it has none.
  virtual ADDR24 XdataAddress() = 0;
  virtual ADDR24 XdataEnd() = 0;
  virtual void SetXdataAddress(ADDR24 address) = 0;
  // The text of an open, modified editor buffer of this file (compared without
  // regard to case); false when the file is to be read from disk.
  virtual bool ModifiedEditorText(const std::string& file, std::string* text) = 0;
};

void SetBuildHooks(BuildHooks* hooks);
BuildHooks& Hooks();

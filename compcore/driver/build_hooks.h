// What a build needs of the front end, the start-up code builder and the
// editor: the compile driver calls these, the compiler installs its answers
// and tests install their own.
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
  // Where xdata is placed next.
  virtual ADDR24 XdataAddress() = 0;
  virtual void SetXdataAddress(ADDR24 address) = 0;
  // Builds the program's start-up code (0 when it cannot be built).
  virtual u16 BuildStartupCode(i16 mode) = 0;
  // The offset of the parameter block in the start-up code, and the image
  // offset of the time stamp.
  virtual u16 ParamBlockOffset() = 0;
  virtual u32 TimeStampImageOffset() = 0;
  // The memory configuration's data boundary: static data stays at or above it.
  virtual u16 DataBoundary() = 0;
  // The text of an open, modified editor buffer of this file (compared without
  // regard to case); false when the file is to be read from disk.
  virtual bool ModifiedEditorText(const std::string& file, std::string* text) = 0;
};

void SetBuildHooks(BuildHooks* hooks);
BuildHooks& Hooks();

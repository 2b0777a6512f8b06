// The compiler's answers to what a build needs of the front end: the unit
// compile loop, its directive stacks and the xdata position. In force unless
// a test installs its own (SetBuildHooks).
#pragma once

#include "driver/build_hooks.h"

class CompilerBuildHooks final : public BuildHooks {
 public:
  void CompileUnit() override;
  void ResetMemmapStacks() override;
  // The argument buffers and the jump-record maps belong to the expression
  // compiler, which does not exist yet: nothing to free or make.
  void FreeReversedArguments() override {}
  // Whether the watch text named a stack variable (1) or not (0).
  i16 StackVariableUses() override;
  void EnsureJumpRecordMap() override {}
  ADDR24 XdataAddress() override;
  void SetXdataAddress(ADDR24 address) override;
  // Editor buffers are not reachable from the compiler yet: files are read.
  bool ModifiedEditorText(const std::string&, std::string*) override { return false; }
};

CompilerBuildHooks& CompilerHooks();

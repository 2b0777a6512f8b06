// The compiler's answers to what a build needs of the front end: the unit
// compile loop, its directive stacks and the xdata position. In force unless
// a test installs its own (SetBuildHooks).
#pragma once

#include <functional>
#include <string>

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
  ADDR24 XdataEnd() override;
  void SetXdataAddress(ADDR24 address) override;
  // The text of a modified editor buffer, from the source the program with
  // editors installs; without one files are read.
  bool ModifiedEditorText(const std::string& file, std::string* text) override {
    return editorText_ && editorText_(file, text);
  }
  using EditorTextSource = std::function<bool(const std::string& file, std::string* text)>;
  void SetEditorTextSource(EditorTextSource source) { editorText_ = std::move(source); }

 private:
  EditorTextSource editorText_;
};

CompilerBuildHooks& CompilerHooks();

// Build hooks for tests: a unit compile that runs a given function, and plain
// values for the rest.
#pragma once

#include <functional>
#include <string>

#include "driver/build_hooks.h"

class FakeBuildHooks : public BuildHooks {
 public:
  void CompileUnit() override {
    ++units;
    if (unit) unit();
  }
  void ResetMemmapStacks() override {}
  void FreeReversedArguments() override {}
  i16 StackVariableUses() override { return stackUses; }
  void EnsureJumpRecordMap() override {}
  ADDR24 XdataAddress() override { return xdata; }
  ADDR24 XdataEnd() override { return xdata; }
  void SetXdataAddress(ADDR24 address) override { xdata = address; }
  bool ModifiedEditorText(const std::string&, std::string* text) override {
    if (!editorText) return false;
    *text = *editorText;
    return true;
  }

  std::function<void()> unit;
  int units = 0;
  i16 stackUses = 0;
  ADDR24 xdata = 0;
  const std::string* editorText = nullptr;
};

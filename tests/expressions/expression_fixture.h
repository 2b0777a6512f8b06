// Expressions compiled without a function around them: variables declared
// at fixed static addresses or frame offsets, the expression compiler
// installed with small fakes for calls, waitfordone and textual sizeof, and
// the generated code run on the emulator with the target library's routines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codegen/operand.h"
#include "frontend/front_end_entries.h"
#include "isa/cpu_kind.h"
#include "tests/codegen/operator_fixture.h"

class ExpressionSession {
 public:
  explicit ExpressionSession(CpuKind cpu);
  ~ExpressionSession();

  // Declares a static variable at an address, or a frame variable.
  void Static(const char* name, i16 type, u16 address, i32 modifiers = 0);
  void Local(const char* name, i16 type, i16 offset, i32 modifiers = 0);
  // Compiles the text as one expression statement; the cursor's rest.
  std::string Statement(const std::string& text);
  // Compiles the text as a constant expression.
  i32 Constant(const std::string& text);
  // "LINE:COL:NUMBER" of each diagnostic.
  std::vector<std::string> Diagnostics() const;
  std::vector<int> Numbers() const;

  OperatorSession os;
  int calls = 0;

 private:
  std::string line_;
  std::unique_ptr<CallCompiler> calls_;
};

// The front-end services as the compiler answers them so far: identifiers
// through the symbol table's reader, register names from the assembler's
// table; constants through the expression compiler when it is installed; the
// name error stays the stand-in's.
#pragma once

#include "compcore/frontend/front_end_stand_in.h"

class CompilerFrontEnd : public StandInFrontEnd {
 public:
  int ReadIdentifier(char* name) override;
  int LookupRegisterName(const char* name) override;
  // The expression compiler's evaluator once it is installed; the
  // stand-in's for the conditions of #if and #elif.
  i16 EvalConstInt() override;
  i32 EvalConstLong() override;
};

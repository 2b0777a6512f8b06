// The front-end services as the compiler answers them: identifiers through
// the symbol table's reader, register names from the assembler's table,
// constants (array sizes, #if and #elif, directive operands) through the
// expression compiler; the stand-in's evaluator only where none is installed
// (the preprocess stage and the input tests, which compile no C).
#pragma once

#include "frontend/front_end_stand_in.h"

class CompilerFrontEnd : public StandInFrontEnd {
 public:
  int ReadIdentifier(char* name) override;
  int LookupRegisterName(const char* name) override;
  // The expression compiler's constant evaluator when it is installed.
  i16 EvalConstInt() override;
  i32 EvalConstLong() override;
};

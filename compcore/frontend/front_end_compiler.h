// The front-end services as the compiler answers them so far: identifiers
// through the symbol table's reader, register names from the assembler's
// table; the constant evaluator and the name error stay the stand-in's until
// the expression compiler exists.
#pragma once

#include "compcore/frontend/front_end_stand_in.h"

class CompilerFrontEnd : public StandInFrontEnd {
 public:
  int ReadIdentifier(char* name) override;
  int LookupRegisterName(const char* name) override;
};

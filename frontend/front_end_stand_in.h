// A stand-in for the front-end services that need the expression compiler,
// used until it exists. It serves the tests, the preprocess stage, the fuzz
// target and the benchmark; it is not the final behaviour of those services.
#pragma once

#include "compcore/input/seam_front_end.h"

// Integer constant expressions with the C operators. Identifiers and
// register names are the compiler's (CompilerFrontEnd).
class StandInFrontEnd : public FrontEndServices {
 public:
  i16 EvalConstInt() override;
  i32 EvalConstLong() override;
  void ReportNameError(const char* name) override;
};

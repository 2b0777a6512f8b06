// A stand-in for the front-end services, used until the symbol table and the
// expression compiler are wired in. It serves the tests, the preprocess stage,
// the fuzz target and the benchmark; it is not the final behaviour of those
// modules.
#pragma once

#include "compcore/seam_front_end.h"

// Identifiers as the scanner's classes define them; integer constant
// expressions with the C operators; the Z180 register names.
class StandInFrontEnd : public FrontEndServices {
 public:
  int ReadIdentifier(char* name) override;
  i16 EvalConstInt() override;
  i32 EvalConstLong() override;
  void ReportNameError(const char* name) override;
  int LookupRegisterName(const char* name) override;
};

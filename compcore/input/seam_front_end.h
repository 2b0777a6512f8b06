// Services of the compiler's front end that the preprocessor calls: the
// identifier reader of the symbol table, the constant-expression evaluator
// and the assembler's register names. CompilerFrontEnd (front_end_compiler.h)
// is in force by default (set at start-up): constants through the expression compiler, or the
// stand-in's evaluator where no expression compiler is installed (see
// front_end_stand_in.h).
#pragma once

#include "platform/types.h"

inline constexpr int kMaxIdentifierBytes = 32;

class FrontEndServices {
 public:
  virtual ~FrontEndServices() = default;
  // Reads an identifier at the cursor (blanks before it skipped, never across
  // lines) into name (at most 32 bytes and a zero; the cursor passes the whole
  // identifier). Returns its stored length, 0 when none stands there.
  virtual int ReadIdentifier(char* name) = 0;
  // The 16-bit value of the constant expression at the cursor (message 427
  // when it is not constant).
  virtual i16 EvalConstInt() = 0;
  // The 32-bit value of the constant expression at the cursor.
  virtual i32 EvalConstLong() = 0;
  // Error 490 with the name, then the cursor passes what stands there.
  virtual void ReportNameError(const char* name) = 0;
  // Non-zero when the name is a register name of the assembler.
  virtual int LookupRegisterName(const char* name) = 0;
};

FrontEndServices& FrontEnd();
void SetFrontEndServices(FrontEndServices* services);
// The compiler's (CompilerFrontEnd), set at start-up.
void SetStandardFrontEndServices(FrontEndServices* services);

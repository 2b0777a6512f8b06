/*
 * Sets up the input for a compile and then reads it one expanded line at a time. BeginInputCompile
 * must come before the first ReadCompilerLine, and it clears old state before it defines macros.
 */
#include "compcore/input/input_pipeline.h"

#include "compcore/input/builtin_macros.h"
#include "compcore/input/char_class.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"

void BeginInputCompile() {
  ResetExpansionState();
  ResetConditionals();
  ResetScanner();
  ResetLogicalLineReader();
  ClearDiagnostics();
  gErrorCount = 0;
  gCompileAborted = 0;
  BuildCharClassTable();
  DefinePredefinedMacros();
  DefineBuiltinMacros(0, 0, 0);
  if (Libraries() != nullptr) Libraries()->BeginCompile();
  BeginProgramInput(0, 0);
  DiscardCurrentLine();
}

bool ReadCompilerLine() {
  DiscardCurrentLine();
  SkipBlanks();
  // End of input may already be flagged while the cursor still has text, which counts as a line.
  return gEndOfInput == 0 || *gSrcCursor != 0;
}

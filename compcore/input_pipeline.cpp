/*
 * Brings the state of the input modules to a known start and steps through the program's lines.
 * ResetInputPipeline also empties the macro table, the input stack and the file names, which
 * BeginInputCompile does not reset itself.
 */
#include "compcore/input_pipeline.h"

#include "compcore/bracket_match.h"
#include "compcore/builtin_macros.h"
#include "compcore/char_class.h"
#include "compcore/conditionals.h"
#include "compcore/diagnostics.h"
#include "compcore/directives.h"
#include "compcore/input_foreign_state.h"
#include "compcore/input_stack.h"
#include "compcore/logical_line.h"
#include "compcore/macro_expand.h"
#include "compcore/macro_table.h"
#include "compcore/scanner.h"

void ResetInputPipeline() {
  ResetExpansionState();
  ResetMacroTable();
  ResetInputStack();
  ResetLogicalLineReader();
  ResetConditionals();
  ResetBracketMatching();
  ResetDirectives();
  ResetScanner();
  ClearDiagnostics();
  FreeFileNameList();
  gPrevLineEndsInQuote = 0;
  BuildCharClassTable();
}

void BeginInputCompile() {
  ResetExpansionState();
  ResetConditionals();
  ResetScanner();
  ResetLogicalLineReader();
  ClearDiagnostics();
  gErrorCount = 0;
  gCompileAborted = 0;
  gPrevLineEndsInQuote = 0;
  BuildCharClassTable();
  // The macros are defined before the program input begins, so its first line can use them.
  DefinePredefinedMacros();
  DefineBuiltinMacros(0, 0, 0);
  if (Libraries() != nullptr) Libraries()->BeginCompile();
  BeginProgramInput(0, 0);
  DiscardCurrentLine();
}

bool ReadCompilerLine() {
  DiscardCurrentLine();
  SkipBlanks();
  // The end flag may be set while text still stands at the cursor, so both are tested.
  return gEndOfInput == 0 || *gSrcCursor != 0;
}

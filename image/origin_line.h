// What the origin directive parser reads its line through: the compiler's
// cursor over the directive line, its macro expansion, its identifier reader,
// its constant evaluator and its reports at the cursor.
#pragma once

#include <string>

#include "image/image_report.h"
#include "platform/types.h"

class OriginLine {
 public:
  virtual ~OriginLine() = default;
  // Makes text the current line of source line `line`, its characters at
  // columns 1, 2 ..., the cursor at its start (a line given directly).
  virtual void SetLine(const char* text, int line) = 0;
  // Macro-expands the rest of the line from the cursor.
  virtual void ExpandLine() = 0;
  // Reads an identifier after blanks: at most 32 bytes are kept, the rest of a
  // longer one is passed. False when none stands there.
  virtual bool ReadName(std::string* name) = 0;
  // Passes `word` after blanks when it stands there as a whole word.
  virtual bool MatchWord(const char* word) = 0;
  // The 32-bit constant expression after blanks; a name there is a fatal error.
  virtual i32 EvalConstant() = 0;
  // True when only blanks are left on the line.
  virtual bool AtLineEnd() = 0;
  // An error at the cursor; name, when not null, is the text's argument.
  virtual void ReportError(int number, const char* name) = 0;
  virtual void ReportSeriousWarning(int number) = 0;
  // The file (as the diagnostics name it) and the line the cursor is on.
  virtual AsmSourcePosition Place() = 0;
};

// The installed reader, else the standard one: the compiler's, defined above
// the image with the directive handlers (CompilerOriginLine) and set at
// start-up.
OriginLine& GetOriginLine();
// Installs a reader (not owned); null restores the standard one.
void SetOriginLine(OriginLine* line);
void SetStandardOriginLine(OriginLine* line);

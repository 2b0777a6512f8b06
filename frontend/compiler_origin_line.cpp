/*
 * Adapts the compiler's scanner to the OriginLine interface by forwarding each call to the
 * scanner's own routines. The adapter has no fields: the text, cursor and column are the scanner's
 * globals, so reading through it moves the same cursor the compiler uses. A line must therefore be
 * in place before names, words or constants are read.
 */
#include "frontend/compiler_origin_line.h"

#include "compcore/input/char_class.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/directives.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"

namespace {

class CompilerLine final : public OriginLine {
 public:
  void SetLine(const char* text, int line) override {
    // A line given directly may come before any compile has built the classes.
    if (!IsIdentStart('a')) BuildCharClassTable();
    SetLogicalLineText(text, static_cast<u16>(line));
  }

  void ExpandLine() override { ReadExpandedLine(gLogicalLine); }

  bool ReadName(std::string* name) override {
    char buffer[kMaxIdentifierBytes + 1];
    // On failure the caller's string is left as it was.
    if (FrontEnd().ReadIdentifier(buffer) == 0) return false;
    *name = buffer;
    return true;
  }

  bool MatchWord(const char* word) override {
    // Blanks are passed before the test, so even a failed match can move the cursor.
    SkipLineBlanks();
    return MatchKeyword(word) != 0;
  }

  i32 EvalConstant() override { return EvalConstantOperand(0); }

  bool AtLineEnd() override {
    SkipLineBlanks();
    return *gSrcCursor == 0;
  }

  void ReportError(int number, const char* name) override {
    if (name != nullptr) {
      ReportErrorHere(number, name);
    } else {
      ReportErrorHere(number);
    }
  }

  void ReportSeriousWarning(int number) override { ReportSeriousWarningHere(number); }

  AsmSourcePosition Place() override {
    const char* file = GetDiagnosticFile();
    return AsmSourcePosition{file != nullptr ? file : "", static_cast<int>(GetSourceLine())};
  }

 private:
  static void SkipLineBlanks() {
    // Cursor and column advance together; three blanks add three to both.
    while (IsBlankChar(*gSrcCursor)) {
      ++gSrcCursor;
      ++gSrcColumn;
    }
  }
};

}  // namespace

OriginLine& CompilerOriginLine() {
  // Built on the first call and shared by all callers, who must not delete it.
  static CompilerLine line;
  return line;
}

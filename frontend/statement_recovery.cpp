/*
 * After a faulty statement this scans the current line's text, tracking only quotes and bracket
 * depth, and leaves the cursor where the next statement can be read.
 */
#include "frontend/statement_recovery.h"

#include "compcore/input/scanner.h"

namespace {

void Advance() {
  ++gSrcCursor;
  ++gSrcColumn;
}

bool OnlyBlanksBeforeCursor() {
  for (const char* p = gLineStart; p != nullptr && p < gSrcCursor; ++p) {
    if (*p != ' ' && *p != '\t') return false;
  }
  return true;
}

}  // namespace

void SkipRestOfStatement(u16 startLine, const char* start) {
  bool sameLine = GetSourceLine() == startLine;
  if (!sameLine && OnlyBlanksBeforeCursor()) return;
  // Brackets are passed over without bracket matching: the text is faulty.
  int depth = 0;
  char quote = 0;
  for (char c; (c = *gSrcCursor) != 0; Advance()) {
    if (quote != 0) {
      // An escaped character is passed as a pair, so a quote after a backslash does not end the
      // literal.
      if (c == '\\' && gSrcCursor[1] != 0) {
        Advance();
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (depth == 0 && (c == '{' || c == '}')) {
      break;
    } else if (depth == 0 && c == ';') {
      Advance();
      return;
    }
  }
  // A brace met at the very start leaves the cursor unmoved; one forced step keeps the caller from
  // meeting the same text again.
  if (sameLine && gSrcCursor == start && *gSrcCursor != 0) Advance();
}

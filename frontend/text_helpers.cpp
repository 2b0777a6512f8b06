/*
 * Moves the shared cursor gSrcCursor over the source text: it matches words, skips runs of
 * characters and evaluates constants that follow a prefix. Single characters are passed with
 * ConsumeChar, which keeps the column and the bracket matching in step and does not go beyond the
 * terminating zero. Readers that skip blanks first may move on to further lines, even when the
 * character they look for is then not there.
 */
#include "frontend/text_helpers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/front_end_state.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"

void ReportUnknownDirective() {
  // Starts at 1 so that the '#' belongs to the word: "#foo bar" is reported as "#foo".
  size_t n = 1;
  while (IsIdentChar(gSrcCursor[n])) ++n;
  const std::string word(gSrcCursor, n);
  ReportErrorHere(kMsgUnknownDirective, word.c_str());
  DiscardCurrentLine();
}

bool WordAtCursor(const char* word) {
  const std::size_t n = std::strlen(word);
  return std::strncmp(gSrcCursor, word, n) == 0 && !IsIdentChar(gSrcCursor[n]);
}

u16 MatchTokenAtFirstChar(const char* word) {
  // The first character is noted as a bracket even when the rest fails; most
  // other words that begin alike part at the second character.
  if (IsBracketChar(word[0])) {
    NoteBracket(word[0], GetSourceLine(), GetSourceColumn());
  } else if (word[1] != 0 && gSrcCursor[1] != word[1]) {
    return 0;
  }
  return static_cast<u16>(MatchKeyword(word));
}

bool TakeCharPastBlanks(char c) {
  SkipBlanks();
  if (*gSrcCursor != c) return false;
  ConsumeChar();
  return true;
}

char PeekChar() {
  SkipBlanks();
  return *gSrcCursor;
}

char PeekNextChar() { return *gSrcCursor == 0 ? 0 : gSrcCursor[1]; }

void SkipSpacesTabs() {
  while (*gSrcCursor == ' ' || *gSrcCursor == '\t') ConsumeChar();
}

void SkipIdentifier() {
  if (IsIdentChar(*gSrcCursor)) {
    while (IsIdentChar(*gSrcCursor)) {
      // A double-byte character is passed as a pair, so its second byte is not tested as an
      // identifier character.
      if (IsLeadByte(*gSrcCursor) && gSrcCursor[1] != 0) ConsumeChar();
      ConsumeChar();
    }
  } else {
    while (*gSrcCursor != 0 && !IsIdentChar(*gSrcCursor)) ConsumeChar();
  }
  SkipBlanks();
}

void ReportExpectedWord(const char* word) { ReportErrorHere(kMsgExpectedText, word); }

bool ExpectWord(const char* word) {
  SkipBlanks();
  if (MatchToken(word)) return true;
  ReportExpectedWord(word);
  return false;
}

void ReportDuplicateName(const char* name) { ReportErrorHere(kMsgDuplicateName, name); }

namespace {
void SkipCount(i16 count) {
  for (i16 i = 0; i < count && *gSrcCursor != 0; ++i) ConsumeChar();
}
}  // namespace

u16 SkipAndEvalConstInt(i16 count) {
  SkipCount(count);
  ScopedValue mode(gConstExprMode, static_cast<i16>(1));
  return static_cast<u16>(FrontEnd().EvalConstInt());
}

i32 SkipAndEvalConstLong(i16 count) {
  SkipCount(count);
  ScopedValue mode(gConstExprMode, static_cast<i16>(1));
  return FrontEnd().EvalConstLong();
}

void PassItemText() {
  int depth = 0;
  char quote = 0;
  for (char c; (c = *gSrcCursor) != 0; ConsumeChar()) {
    if (quote != 0) {
      if (c == '\\' && gSrcCursor[1] != 0) {
        // The backslash goes here and the loop's own ConsumeChar takes the escaped character, so
        // an escaped quote does not close the literal.
        ConsumeChar();
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      // In "f(1,2), x" the first comma is passed at depth 1 and the second stops the loop; the
      // stopping character stays at the cursor.
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && (c == ',' || c == ';')) {
      break;
    }
  }
}

// Small readers at the shared source cursor that every part of the front end
// uses: words, characters with their messages, internal labels and constant
// expressions behind a prefix.
#pragma once

#include <string>

#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"
#include "platform/types.h"

// MatchToken once the word's first character stands at the cursor.
u16 MatchTokenAtFirstChar(const char* word);
// Non-zero when the word stands at the cursor (not continued as an
// identifier); the cursor then passes it. Most calls fail on the first
// character, which is tested here.
inline u16 MatchToken(const char* word) {
  if (*gSrcCursor != word[0] || word[0] == 0) return 0;
  return MatchTokenAtFirstChar(word);
}
// True when the word stands at the cursor, not continued as an identifier;
// the cursor stays.
bool WordAtCursor(const char* word);
// Consumes the character at the cursor (bracket matching, column).
inline void ConsumeChar() {
  const char c = *gSrcCursor;
  if (c == 0) return;
  if (IsBracketChar(c)) NoteBracket(c, GetSourceLine(), GetSourceColumn());
  ++gSrcColumn;
  ++gSrcCursor;
}
// TakeChar once blanks may stand at the cursor or c does.
bool TakeCharPastBlanks(char c);
// Skips blanks, then consumes c when it stands there. Most calls find another
// character at the cursor, which is tested here.
inline bool TakeChar(char c) {
  const char at = *gSrcCursor;
  if (at != c && at != 0 && !IsBlankChar(at)) return false;
  return TakeCharPastBlanks(c);
}
// The character at the cursor after blanks (reading further lines).
char PeekChar();
// The character after the cursor's (0 at the end of the text).
char PeekNextChar();
// Consumes blanks and tabs of the current line.
void SkipSpacesTabs();
// Skips an identifier, or a run of other characters up to the next
// identifier character or the end of the line; then blanks.
void SkipIdentifier();
// Passes the text of an item that is not compiled (an initialiser, a list
// element) up to the ',' or ';' that ends it on this line, outside brackets
// and literals, or up to a closing bracket it did not open.
void PassItemText();
// A '#' line at the cursor that no directive took: error 9821 with its word,
// and the line passed over.
void ReportUnknownDirective();
// Skips blanks and consumes the word, or reports error 492 with it.
bool ExpectWord(const char* word);
void ReportExpectedWord(const char* word);
void ReportDuplicateName(const char* name);
// Skips count characters, then evaluates a constant expression.
u16 SkipAndEvalConstInt(i16 count);
i32 SkipAndEvalConstLong(i16 count);

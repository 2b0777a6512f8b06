// Small readers at the shared source cursor that every part of the front end
// uses: words, characters with their messages, internal labels and constant
// expressions behind a prefix.
#pragma once

#include <string>

#include "platform/types.h"

// Non-zero when the word stands at the cursor (not continued as an
// identifier); the cursor then passes it.
u16 MatchToken(const char* word);
// Consumes the character at the cursor (bracket matching, column).
void ConsumeChar();
// Skips blanks, then consumes c when it stands there.
bool TakeChar(char c);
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
// Skips blanks and consumes the word, or reports error 492 with it.
bool ExpectWord(const char* word);
void ReportExpectedWord(const char* word);
void ReportDuplicateName(const char* name);
// Skips count characters, then evaluates a constant expression.
u16 SkipAndEvalConstInt(i16 count);
i32 SkipAndEvalConstLong(i16 count);

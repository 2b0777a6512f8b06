// The token scanner of description blocks: single characters of C
// declarations, identifiers, numbers, ellipses, blanks, and the section
// keywords with the white space after them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum DescTokenCode : int {
  kTokAmpersand = '&',
  kTokOpen = '(',
  kTokClose = ')',
  kTokStar = '*',
  kTokComma = ',',
  kTokSemicolon = ';',
  kTokBracketOpen = '[',
  kTokBracketClose = ']',
  kTokEllipsis = 128,
  kTokIdentifier = 129,
  kTokNumber = 130,
  kTokSyntax = 131,       // "SYNTAX:"
  kTokDescription = 132,  // "DESCRIPTION:"
  kTokParameter = 133,    // "PARAMETER" number ":"
  kTokReturnValue = 134,  // "RETURN VALUE:"
  kTokKeyWords = 135,     // "KEY WORDS:"
  kTokBlank = 136,
  kTokOther = 137,
  kTokEnd = 138,
  kTokNone = 139,  // an empty look-ahead slot
};

struct DescToken {
  int code = kTokNone;
  std::string text;  // the token's characters as written
};

inline bool IsSectionKeyword(int code) { return code >= kTokSyntax && code <= kTokKeyWords; }

// Space, tab, form feed, 0x1A, carriage return and line feed.
bool IsDescBlank(char c);

// Scans the token that starts at offset `at` of text (the end of the text
// counts as its NUL).
DescToken ScanDescToken(std::string_view text, std::size_t at);

// The number of a "PARAMETER n:" keyword; 0 when it has none (a negative
// number names no parameter either).
unsigned SectionParameterNumber(std::string_view keyword);

/*
 * Turns matched lexer text into numbers and edits the token buffer in place, keeping no state
 * between calls.
 */
#include "compcore/expr/expr_lexer_support.h"

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

u8 ExprLexEscapeValue(const char* begin, const char* end, ExprEscapeBase base) {
  const char* p = begin;
  if (p < end && *p == '\\') ++p;
  unsigned radix = 10;
  if (base == ExprEscapeBase::Octal) radix = 8;
  if (base == ExprEscapeBase::Hexadecimal) {
    radix = 16;
    if (p < end && *p == '0') ++p;
    if (p < end && (*p == 'x' || *p == 'X')) ++p;
  }
  u8 value = 0;
  for (; p < end; ++p) {
    int digit = DigitValue(*p);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) break;
    // The cast drops the high bits at each step: octal 777 runs 7, 63, 511 and ends as 255.
    value = static_cast<u8>(value * radix + static_cast<unsigned>(digit));
  }
  return value;
}

int ExprLexLineMarkerNumber(const char* text) {
  const char* p = text;
  if (*p == '#') ++p;
  while (*p == ' ' || *p == '\t') ++p;
  u32 number = 0;
  // Unsigned, because a long run of digits would overflow a signed int, which is undefined.
  for (; *p >= '0' && *p <= '9'; ++p) number = number * 10u + static_cast<u32>(*p - '0');
  return static_cast<int>(number);
}

int ExprLexNextLine(int line) { return static_cast<int>(static_cast<u32>(line) + 1u); }

void ExprLexReplaceMatch(char* text, int bufsize, char** begexpr, char** endexpr, char** nextpos, char c) {
  char* last = text + bufsize - 1;  // reserved for the closing zero
  char* at = *begexpr;
  *endexpr = at;
  // Two bytes must fit: at bufsize - 2 the byte still goes in and its closing zero lands on last.
  if (at < last) {
    at[0] = c;
    at[1] = '\0';
    *nextpos = at + 1;
  } else {
    *nextpos = last;
  }
}

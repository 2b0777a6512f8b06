/*
 * Decodes the escape after a backslash into a value, a length and a fault, and writes a byte back
 * as an octal escape. ReadEscapeSequence tries the letter table first, then octal, hexadecimal and
 * binary digits, and otherwise returns the character itself. Faults are only recorded in the
 * result; reporting them is left to the caller.
 */
#include "compcore/input/escape_sequence.h"

namespace {

// The escape letters a-z and their values; x has none.
i16 EscapeTableValue(char e) {
  // Minus one sends digits, x and everything outside a-z on to the later branches of
  // ReadEscapeSequence.
  switch (e) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return (e >= 'a' && e <= 'z' && e != 'x') ? e : -1;
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Needs a character that passed IsHex; setting bit 0x20 folds case, so 'B' becomes 'b' and gives
// 11.
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsBinary(char c) { return c == '0' || c == '1'; }

}  // namespace

EscapeSequence ReadEscapeSequence(const char* text) {
  EscapeSequence s;
  const char e = text[0];
  if (e == 0) return s;
  s.length = 1;
  if (i16 v = EscapeTableValue(e); v >= 0) {
    s.value = static_cast<signed char>(v);
    return s;
  }
  // Eight bits wide, so long numbers wrap: \x123 gives 0x23.
  u8 value = 0;
  if (e >= '0' && e <= '9') {
    // At most three digits; a digit that is not octal ends the escape.
    if (e > '7') s.fault = EscapeFault::kOctalDigit;
    value = static_cast<u8>(e - '0');
    while (s.length < 3 && IsOctal(text[s.length])) value = static_cast<u8>(value * 8 + (text[s.length++] - '0'));
  } else if (e == 'x' || e == 'X') {
    if (!IsHex(text[1])) s.fault = EscapeFault::kNoHexDigit;
    while (IsHex(text[s.length])) value = static_cast<u8>(value * 16 + HexValue(text[s.length++]));
  } else if (e == 'B') {
    if (!IsBinary(text[1])) s.fault = EscapeFault::kNoBinaryDigit;
    while (IsBinary(text[s.length])) value = static_cast<u8>(value * 2 + (text[s.length++] - '0'));
  } else {
    s.value = static_cast<signed char>(e);
    return s;
  }
  s.numeric = true;
  s.value = value;
  return s;
}

// Fills exactly four characters and adds no terminator.
void WriteOctalEscape(u8 value, char out[4]) {
  out[0] = '\\';
  out[1] = static_cast<char>('0' + (value >> 6));
  out[2] = static_cast<char>('0' + ((value >> 3) & 7));
  out[3] = static_cast<char>('0' + (value & 7));
}

// Numbers written by hand into a character buffer, for output files made
// mostly of numbers: the same text as printf's "%0Nx"/"%Nx"/"%0NX" and "%u",
// without parsing a format for each field.
#pragma once

#include "platform/types.h"

// Writes value in hexadecimal with at least `width` digits (more when it needs
// them), padded on the left with `pad`; returns the end of the text.
inline char* PutHex(char* out, u32 value, int width, char pad = '0', bool upper = false) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[8];
  int n = 0;
  do {
    reversed[n++] = digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int i = n; i < width; ++i) *out++ = pad;
  while (n > 0) *out++ = reversed[--n];
  return out;
}

// Writes value in decimal; returns the end of the text.
inline char* PutDecimal(char* out, u32 value) {
  char reversed[10];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = reversed[--n];
  return out;
}

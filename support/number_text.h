// Numbers written by hand into a character buffer, for output files made
// mostly of numbers: the same text as printf's "%0Nx"/"%Nx"/"%0NX" and "%u",
// without parsing a format for each field.
#pragma once

#include <bit>
#include <cstring>

#include "platform/types.h"

// The two decimal digits of each number below 100.
struct DecimalPairs {
  char text[200];
  constexpr DecimalPairs() : text() {
    for (int n = 0; n < 100; ++n) {
      text[2 * n] = static_cast<char>('0' + n / 10);
      text[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
  }
};
inline constexpr DecimalPairs kDecimalPairs;

// The two hexadecimal digits of each byte, in lower and in upper case.
struct HexPairs {
  char lower[512];
  char upper[512];
  constexpr HexPairs() : lower(), upper() {
    for (int b = 0; b < 256; ++b) {
      lower[2 * b] = "0123456789abcdef"[b >> 4];
      lower[2 * b + 1] = "0123456789abcdef"[b & 0xF];
      upper[2 * b] = "0123456789ABCDEF"[b >> 4];
      upper[2 * b + 1] = "0123456789ABCDEF"[b & 0xF];
    }
  }
};
inline constexpr HexPairs kHexPairs;

// Writes value in hexadecimal with at least `width` digits (more when it needs
// them), padded on the left with `pad`; returns the end of the text. The
// digits go two at a time, from the last.
inline char* PutHex(char* out, u32 value, int width, char pad = '0', bool upper = false) {
  const char* pairs = upper ? kHexPairs.upper : kHexPairs.lower;
  const int n = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
  for (int i = n; i < width; ++i) *out++ = pad;
  char* end = out + n;
  char* p = end;
  for (; p - out >= 2; value >>= 8) {
    p -= 2;
    std::memcpy(p, pairs + 2 * (value & 0xFF), 2);
  }
  if (p != out) *out = pairs[2 * (value & 0xF) + 1];
  return end;
}

// Writes the four decimal digits of value (below 10000), leading zeros
// included; returns the end of the text.
inline char* PutFourDecimals(char* out, u32 value) {
  std::memcpy(out, kDecimalPairs.text + 2 * (value / 100), 2);
  std::memcpy(out + 2, kDecimalPairs.text + 2 * (value % 100), 2);
  return out + 4;
}

// Writes value in decimal; returns the end of the text. Numbers below a
// million (lines, columns, counts) are written straight away, two digits at a
// time.
inline char* PutDecimal(char* out, u32 value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    std::memcpy(out, kDecimalPairs.text + 2 * value, 2);
    return out + 2;
  }
  if (value < 10000) {
    const u32 high = value / 100;
    if (high < 10) {
      *out = static_cast<char>('0' + high);
      std::memcpy(out + 1, kDecimalPairs.text + 2 * (value % 100), 2);
      return out + 3;
    }
    return PutFourDecimals(out, value);
  }
  if (value < 1000000) {
    const u32 high = value / 10000;
    if (high < 10) {
      *out++ = static_cast<char>('0' + high);
    } else {
      std::memcpy(out, kDecimalPairs.text + 2 * high, 2);
      out += 2;
    }
    return PutFourDecimals(out, value % 10000);
  }
  int n = 7;
  for (u64 limit = 10000000; n < 10 && value >= limit; limit *= 10) ++n;
  char* end = out + n;
  char* p = end;
  for (; value >= 100; value /= 100) {
    p -= 2;
    std::memcpy(p, kDecimalPairs.text + 2 * (value % 100), 2);
  }
  if (value >= 10) {
    std::memcpy(p - 2, kDecimalPairs.text + 2 * value, 2);
  } else {
    p[-1] = static_cast<char>('0' + value);
  }
  return end;
}

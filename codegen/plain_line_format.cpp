/*
 * Expands the format in one pass from left to right, writing straight into the buffer and giving
 * up at the first obstacle.
 */
#include "codegen/plain_line_format.h"

#include <charconv>
#include <cstring>

bool FormatPlainLine(char* out, std::size_t size, const char* format, va_list args, int* length) {
  if (size == 0) return false;
  char* at = out;
  char* const last = out + size - 1;  // room for the terminating zero
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') {
      if (at == last) return false;
      *at++ = *f;
      continue;
    }
    ++f;
    if (*f == 's') {
      const char* text = va_arg(args, const char*);
      if (text == nullptr) return false;
      std::size_t n = std::strlen(text);
      // With size 8 and 5 characters written, a text of 2 fits and one of 3 fails.
      if (static_cast<std::size_t>(last - at) < n) return false;
      std::memcpy(at, text, n);
      at += n;
    } else if (*f == 'd') {
      int value = va_arg(args, int);
      auto [end, ec] = std::to_chars(at, last, value);
      if (ec != std::errc()) return false;
      at = end;
    } else if (*f == '%') {
      if (at == last) return false;
      *at++ = '%';
    } else {
      // A lone % at the end also lands here, before the loop could step past the terminating zero.
      return false;
    }
  }
  *at = '\0';
  *length = static_cast<int>(at - out);
  return true;
}

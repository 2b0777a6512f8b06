/*
 * Formats, copies and appends text within a fixed size, always leaving room for the terminator.
 * The variadic functions pass their arguments to the va_list ones, and FormatIntoV does the
 * cutting for them all.
 */
#include "support/bounded_format.h"

#include <cstdio>
#include <cstring>
#include <vector>

int FormatIntoV(char* buffer, int size, const char* format, va_list args) {
  if (buffer == nullptr || size <= 0) return 0;
  int n = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // vsnprintf returns the uncut length: 12 characters into size 8 give 12, and 7 were written.
  return n < size ? n : size - 1;
}

int FormatInto(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatIntoV(buffer, size, format, args);
  va_end(args);
  return n;
}

int CopyInto(char* buffer, int size, const char* text) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t length = strnlen(text, static_cast<std::size_t>(size) - 1);
  std::memmove(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

int AppendFormat(char* buffer, int size, const char* format, ...) {
  if (buffer == nullptr || size <= 0) return 0;
  int used = static_cast<int>(strnlen(buffer, static_cast<std::size_t>(size)));
  // No terminator within size means there is no end to append at, so the buffer stays untouched.
  if (used >= size) return 0;
  va_list args;
  va_start(args, format);
  int n = FormatIntoV(buffer + used, size - used, format, args);
  va_end(args);
  return n;
}

std::string FormatStringV(int limit, const char* format, va_list args) {
  if (limit <= 0) return {};
  // The limit is allocated in full, however short the text turns out.
  std::vector<char> buffer(static_cast<std::size_t>(limit));
  int n = FormatIntoV(buffer.data(), limit, format, args);
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string FormatString(int limit, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatStringV(limit, format, args);
  va_end(args);
  return text;
}

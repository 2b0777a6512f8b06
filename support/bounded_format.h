// printf-style formatting that never writes past its buffer. Formats are
// program texts (literals or numbered texts); never pass user or file text as
// a format: hand it over through "%s".
#pragma once

#include <cstdarg>
#include <string>

// Formats into buffer (size bytes, terminator included); returns the
// characters written, cut to size - 1. size 0 writes nothing.
int FormatInto(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatIntoV(char* buffer, int size, const char* format, va_list args);
// Copies the text as FormatInto(buffer, size, "%s", text) would, without the
// formatting; the text may be the buffer's own.
int CopyInto(char* buffer, int size, const char* text);

// Appends formatted text to a zero-terminated buffer, as far as it fits.
int AppendFormat(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The formatted text, cut to limit - 1 characters as a fixed buffer would.
std::string FormatString(int limit, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string FormatStringV(int limit, const char* format, va_list args);

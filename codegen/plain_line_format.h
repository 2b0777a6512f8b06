// Formatting of generated assembly lines without the C library's printf for
// the formats nearly all of them use: conversions %s and %d only, with no
// flags, width, precision or length.
#pragma once

#include <cstdarg>
#include <cstddef>

// Writes the text of format with args into out (size bytes, the text and its
// terminating zero) and its length into *length, as vsnprintf would. False,
// with out and *length undefined and args partly read, for a format with any
// other conversion or a text that does not fit.
bool FormatPlainLine(char* out, std::size_t size, const char* format, va_list args, int* length);

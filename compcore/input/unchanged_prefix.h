// The part of a plain line (one without expansion markers) that macro
// expansion copies unchanged: everything before the first name of a macro
// and before a literal that is not closed, read as the expander reads it
// (a number after a 0, literals with their escapes, names).
#pragma once

struct UnchangedPrefix {
  int length = 0;         // bytes
  char prev = ' ';        // the expander's previous character at its end
  int doubleQuoted = 0;   // double-quoted literals in it
};

// Reads text up to its NUL byte or n bytes, whichever comes first.
UnchangedPrefix FindUnchangedPrefix(const char* text, int n);

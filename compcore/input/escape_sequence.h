// The escape sequences of character and string literals, read from text:
// one decoder for the front end's literals and for the joining of adjacent
// string literals.
#pragma once

#include "platform/types.h"

enum class EscapeFault : u8 { kNone, kOctalDigit, kNoHexDigit, kNoBinaryDigit };

struct EscapeSequence {
  int length = 0;        // characters after the backslash that belong to it
  i16 value = 0;         // a letter's or character's value sign-extended; a number's byte unsigned
  bool numeric = false;  // octal, \x or \B: more digits after it would have been its own
  EscapeFault fault = EscapeFault::kNone;
};

// The escape whose letter or first digit stands at text (just after the
// backslash): at most three octal digits, \x with every hexadecimal digit that
// follows (the low byte kept), \B with binary digits, the letters a-z but x
// by the escape table, any other character for itself; the end of the text
// (a zero) gives length 0 and value 0.
EscapeSequence ReadEscapeSequence(const char* text);

// A numeric escape's value written as three octal digits after a backslash
// ("\033"): no digit that follows can become part of it.
void WriteOctalEscape(u8 value, char out[4]);

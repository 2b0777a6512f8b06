// Helpers behind the actions of the generated expression lexer: escape values,
// the line-marker number, the line counter and the one-byte replacement of a
// matched escape. Kept free of generated headers so they can be tested alone.
#pragma once

#include "platform/types.h"

enum class ExprEscapeBase { Octal, Decimal, Hexadecimal };

// The byte an escape stands for. [begin, end) is the matched escape text from
// its backslash on (possibly cut short when the token text is full); the
// value is cut to its low 8 bits. Octal includes the leading 0; hexadecimal
// skips the "0x" or "0X" after the backslash.
u8 ExprLexEscapeValue(const char* begin, const char* end, ExprEscapeBase base);

// The number after "#" and optional blanks of a line marker; wraps modulo 2^32.
int ExprLexLineMarkerNumber(const char* text);

// The line counter after one more line; wraps instead of overflowing.
int ExprLexNextLine(int line);

// Replaces the current match (starting at *begexpr) by the single byte c and
// moves the write position after it. A byte 0 stays in the text, so whatever
// follows it in the same token is invisible to readers of the text. When the
// text buffer is already full the byte is dropped and the text stays cut.
void ExprLexReplaceMatch(char* text, int bufsize, char** begexpr, char** endexpr, char** nextpos, char c);

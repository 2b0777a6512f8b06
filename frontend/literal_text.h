// The text of character and string literals with the dialect's escapes, and
// the pool of string literals that gives each its assembler label.
#pragma once

#include <string>

#include "platform/types.h"

// The next character at the cursor with its escape translated (consumed, as
// ReadEscapeSequence reads it; its faults reported, and faulty set when one
// was). 0 at the end of the line.
i16 ReadLiteralChar(bool* faulty = nullptr);
// Reads characters up to the terminator (0: up to a blank) or the end of the
// line into text, at most capacity - 1 bytes (serious warning 455 and the
// rest dropped); consumes the terminator when it is there.
void ReadStringBody(std::string* text, int capacity, char terminator);
// A literal at the cursor after blanks ("..." with escapes), joined with the
// literals that follow it (also on later lines): true with its bytes (without
// the zero) when one was read; false with nothing consumed. capacity bounds
// each piece as ReadStringBody does (0: the rest of its line, at least 256).
bool ReadStringLiteral(std::string* text, int capacity = 0);
// The label of a literal in the pool: the one already pooled for the same
// text while strings are merged, else a new "__STR" label.
std::string PoolStringLiteral(const std::string& text);
// Removes one pooled entry of the text with that label.
void UnpoolStringLiteral(const std::string& text, const std::string& label);

// Option "String Literal Optimization" (default on).
extern u8 gMergeStrings;

// The Defines text of a project: definitions NAME or NAME=VALUE separated by
// ';'. A NAME is a letter or '_' followed by letters, digits and '_'; blanks
// (space, TAB) may surround it. The VALUE runs to the next ';' not preceded
// by a backslash; a backslash keeps the next character in the value, and
// stays there itself until the value is cleaned (removeEscapes).
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct DefinesScanResult {
  std::string errorText;  // empty when the text is sound
  int errorOffset = -1;   // byte offset of the character in error, -1 when sound
};

using DefineStageFn = std::function<void(std::string_view name, std::string_view value)>;

// Scans text and calls stage with each definition (raw value) found before
// the first error. The error text is the offending character alone between
// definitions, and from the start of the NAME through the offending character
// inside a definition.
DefinesScanResult ScanDefinesText(std::string_view text, const DefineStageFn& stage);

// The text without leading and trailing blanks.
std::string trimBlanks(std::string_view text);

// One pass from left to right: a backslash followed by c is removed, and the
// pass goes on after c.
void removeEscapes(std::string& text, char c);

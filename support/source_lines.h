// Lines of source text as every reader of the compiler splits them: a line
// ends with LF, CR LF or a CR alone, and may be of any length. A NUL byte in
// a line is read as a blank.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One line of a text: its bytes are [start, end), the next line starts at
// next. Without a line end before the end of the text, end == next == size.
struct SourceLine {
  std::size_t start;
  std::size_t end;
  std::size_t next;
  bool loneCr;  // ended by a CR that no LF follows
};

// The line that starts at `at` (at most the text's size).
SourceLine SourceLineAt(std::string_view text, std::size_t at);

// Makes every NUL byte of the text from `from` on a blank; the index of the
// first one, or npos when there is none.
std::size_t BlankNulBytes(std::string* text, std::size_t from = 0);

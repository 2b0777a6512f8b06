/*
 * Scans a pane's text character by character from the end of a name and splits the call found
 * there at its top-level commas. A small reader hides the lines, and the scanner tracks
 * parenthesis depth, quotes and comments so that commas and parentheses inside them do not split
 * or end an argument.
 */
#include "gui/shellmodels/call_arguments.h"

#include "gui/panes/pane_model.h"
#include "gui/panes/text_position.h"

namespace {

// The text of the pane from a position on, one character at a time; a line
// end reads as a line feed.
class PaneReader {
 public:
  PaneReader(PaneModel& pane, i32 from) : pane_(pane), line_(PositionLine(from)), column_(PositionColumn(from)) {
    Load();
  }
  // At the column just past the line's text this gives the line feed, which Advance then steps
  // over to the next line.
  char Peek() const { return column_ < static_cast<int>(text_.size()) ? text_[static_cast<std::size_t>(column_)] : '\n'; }
  i32 Position() const { return PackPosition(line_, column_); }
  // The end of the last line ends the text.
  bool PastText() const { return !valid_ || (lastLine_ && column_ >= static_cast<int>(text_.size())); }
  void Advance() {
    if (column_ < static_cast<int>(text_.size())) {
      ++column_;
      return;
    }
    ++line_;
    column_ = 0;
    Load();
  }

 private:
  void Load() {
    const int count = pane_.GetLineCount();
    const char* text = line_ < count ? pane_.GetLineText(line_) : nullptr;
    valid_ = text != nullptr;
    // The text is copied, since the pane's line is released right after. A line the pane does not
    // give reads as empty and PastText reports the end.
    text_ = valid_ ? text : "";
    if (valid_) pane_.ReleaseLineText(line_);
    // The last line has no line end to read.
    lastLine_ = line_ + 1 >= count;
  }

  PaneModel& pane_;
  int line_;
  int column_;
  std::string text_;
  bool valid_ = false;
  bool lastLine_ = true;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == 0x1A || c == '\r' || c == '\n'; }

bool HasNonBlank(const std::string& text) {
  for (char c : text)
    if (!IsBlank(c)) return true;
  return false;
}

}  // namespace

CallArguments ReadCallArguments(PaneModel& pane, i32 wordEnd) {
  CallArguments call;
  call.end = wordEnd;
  PaneReader reader(pane, wordEnd);
  while (!reader.PastText() && IsBlank(reader.Peek())) reader.Advance();
  // With no '(' the result keeps callFound false and end at wordEnd.
  if (reader.PastText() || reader.Peek() != '(') return call;
  call.callFound = true;
  reader.Advance();
  int depth = 1;
  bool first = true;
  // One round reads one argument: "(a, g(b,c))" gives "a" and " g(b,c)", because the inner comma
  // is met at depth 2.
  for (;;) {
    std::string argument;
    bool endedByComma = false;
    bool ended = false;
    char quote = 0;
    bool lineComment = false;
    bool blockComment = false;
    char previous = 0;
    while (!reader.PastText()) {
      const char c = reader.Peek();
      // Taken before the step, so a comma sets end on itself, while a ')' sets it to the position
      // after it.
      const i32 at = reader.Position();
      reader.Advance();
      if (quote != 0) {
        if (c == quote && previous != '\\') quote = 0;
      } else if (lineComment) {
        if (c == '\n') lineComment = false;
      } else if (blockComment) {
        if (previous == '*' && c == '/') blockComment = false;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (previous == '/' && c == '/') {
        lineComment = true;
      } else if (previous == '/' && c == '*') {
        blockComment = true;
        // Added here because the continue skips the common push below.
        argument.push_back(c);
        previous = 0;  // "/*/" does not close the comment
        continue;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth < 1) {
          call.end = reader.Position();
          ended = true;
          break;
        }
      } else if (c == ',' && depth == 1) {
        call.end = at;
        ended = endedByComma = true;
        break;
      }
      argument.push_back(c);
      previous = c;
    }
    // The text ended inside the call. "(a, b" gives "a" and an empty argument, with end at the
    // comma; "(a" gives no arguments, with end at wordEnd.
    if (!ended) argument.clear();
    // "()" gives no arguments, but "(,)" gives two empty ones: the first ended by a comma, the
    // second not first.
    if (!first || endedByComma || HasNonBlank(argument)) call.arguments.push_back(argument);
    first = false;
    if (!ended || !endedByComma) return call;
  }
}

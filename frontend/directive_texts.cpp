/*
 * Reads the text operand of #use and of the message directives and passes it on. Both readers call
 * ReadExpandedLine before they look at the cursor, then step over blanks and an opening quote.
 * They differ in their limits and in how the text ends.
 */
#include "frontend/directive_texts.h"

#include <string>
#include <vector>

#include "compcore/input/char_class.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {

constexpr int kUseNameLimit = 260;
constexpr size_t kMessageTextLimit = 80;

void Advance(int n) {
  gSrcCursor += n;
  gSrcColumn = static_cast<i16>(gSrcColumn + n);
}

}  // namespace

void ReadUseDirective() {
  ReadExpandedLine(gLogicalLine);
  while (*gSrcCursor == ' ' || *gSrcCursor == '\t') Advance(1);
  bool quoted = *gSrcCursor == '"';
  if (quoted) Advance(1);
  std::string name;
  // The limit counts characters kept, so an escaped pair counts once.
  while (*gSrcCursor != 0 && static_cast<int>(name.size()) < kUseNameLimit) {
    char c = *gSrcCursor;
    if (quoted ? c == '"' : IsBlankChar(c)) break;
    // Inside quotes a backslash makes the next character literal: `"a\"b"` yields `a"b`. A
    // backslash that ends the line is kept as it is.
    if (c == '\\' && quoted && gSrcCursor[1] != 0) {
      Advance(1);
      c = *gSrcCursor;
    }
    name += c;
    Advance(1);
  }
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back(0);
  PushLibraryHeaders(buffer.data());
}

void ReportMessageDirective(i16 kind) {
  ReadExpandedLine(gLogicalLine);
  while (*gSrcCursor == ' ' || *gSrcCursor == '\t') Advance(1);
  if (*gSrcCursor == '"') Advance(1);
  // The text ends at a double quote (or the line's end), 80 characters at most.
  std::string text;
  // A separate pointer does the scan, so the cursor still stands at the start of the text when the
  // report is made. Backslashes have no special meaning here.
  for (const char* p = gSrcCursor; *p != 0 && *p != '"' && text.size() < kMessageTextLimit; ++p) text += *p;
  if (text.empty()) {
    static const char* const kWords[] = {"#error", "#warns", "#warnt", "#fatal"};
    // Kinds outside 0 to 3 would index past the table, so they are worded as #error.
    const char* word = kind >= 0 && kind <= 3 ? kWords[kind] : "#error";
    text = FormatString(256, LoadResString(kMsgDirectiveWithoutText), word);
    ReportTextHere(kind, text.c_str(), kMsgDirectiveWithoutText);
    return;
  }
  ReportTextHere(kind, text.c_str());
}

void RefuseInclude() { ReportErrorHere(kMsgIncludeNotSupported); }

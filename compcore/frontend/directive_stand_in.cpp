/*
 * Answers directives by adding a line of text to "calls", so that their order and arguments can be
 * read back afterwards. Only a few go further: "use" pushes the named library's headers, a message
 * is reported, and an include is refused with an error. The others leave no effect beyond the
 * recorded text.
 */
#include "compcore/frontend/directive_stand_in.h"

#include <string>
#include <vector>

#include "compcore/input/char_class.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"

namespace {

constexpr int kUseNameLimit = 260;

// Moves the cursor and the column together, so that reported positions stay right.
void Advance(int n) {
  gSrcCursor += n;
  gSrcColumn = static_cast<i16>(gSrcColumn + n);
}

void SkipLineBlanks() {
  while (IsBlankChar(*gSrcCursor)) Advance(1);
}

}  // namespace

void StandInDirectiveHandlers::HandleUseDirective() {
  calls.push_back("use");
  // Macros are expanded before the name is read, so the name may come from a macro.
  ReadExpandedLine(gLogicalLine);
  while (*gSrcCursor == ' ' || *gSrcCursor == '\t') Advance(1);
  bool quoted = *gSrcCursor == '"';
  if (quoted) Advance(1);
  std::string name;
  while (*gSrcCursor != 0 && static_cast<int>(name.size()) < kUseNameLimit) {
    char c = *gSrcCursor;
    // A quoted name may contain blanks and ends at the closing quote; an unquoted one ends at the
    // first blank.
    if (quoted ? c == '"' : IsBlankChar(c)) break;
    // Within quotes a backslash takes the next character as it is, so \" puts a quote into the
    // name and a doubled backslash gives a single one.
    if (c == '\\' && quoted && gSrcCursor[1] != 0) {
      Advance(1);
      c = *gSrcCursor;
    }
    name += c;
    Advance(1);
  }
  // A writable, zero-terminated copy for PushLibraryHeaders.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back(0);
  PushLibraryHeaders(buffer.data());
}

void StandInDirectiveHandlers::HandleMessageDirective(i16 kind) {
  calls.push_back("message " + std::to_string(kind));
  ReadExpandedLine(gLogicalLine);
  std::string text = gSrcCursor;
  ReportTextHere(kind, text.c_str());
}

void StandInDirectiveHandlers::HandleMemmapDirective() { calls.push_back(std::string("memmap ") + gSrcCursor); }
void StandInDirectiveHandlers::HandleClassDirective() { calls.push_back(std::string("class ") + gSrcCursor); }

void StandInDirectiveHandlers::HandleOriginDirective(OriginKind kind) {
  // Skipped first, so that exactly one space separates the kind from the text in the record.
  SkipLineBlanks();
  calls.push_back("origin " + std::to_string(static_cast<int>(kind)) + " " + gSrcCursor);
}

void StandInDirectiveHandlers::ReportIncludeNotSupported() {
  calls.push_back("include");
  ReportErrorHere(kMsgIncludeNotSupported);
}

void StandInDirectiveHandlers::SetDebugMode(u8* flags, int on) {
  calls.push_back(on != 0 ? "debug" : "nodebug");
  (void)flags;
}

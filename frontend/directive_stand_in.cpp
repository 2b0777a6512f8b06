/*
 * Appends a line of text to `calls` for each directive, in order of arrival. The entry is made
 * before any shared text routine runs, so it is there even when that routine reports an error. For
 * #memmap, #class and the origin directives the text at the cursor is copied into the entry but
 * not consumed.
 */
#include "frontend/directive_stand_in.h"

#include <string>

#include "frontend/directive_texts.h"
#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"

namespace {

void SkipLineBlanks() {
  while (IsBlankChar(*gSrcCursor)) {
    ++gSrcCursor;
    ++gSrcColumn;
  }
}

}  // namespace

void StandInDirectiveHandlers::HandleUseDirective() {
  calls.push_back("use");
  ReadUseDirective();
}

void StandInDirectiveHandlers::HandleMessageDirective(i16 kind) {
  calls.push_back("message " + std::to_string(kind));
  ReportMessageDirective(kind);
}

void StandInDirectiveHandlers::HandleMemmapDirective() { calls.push_back(std::string("memmap ") + gSrcCursor); }
void StandInDirectiveHandlers::HandleClassDirective() { calls.push_back(std::string("class ") + gSrcCursor); }

void StandInDirectiveHandlers::HandleOriginDirective(OriginKind kind) {
  // Blanks go first so that the entry has a single space before the text: kind 3 with two blanks
  // and `x` gives "origin 3 x".
  SkipLineBlanks();
  calls.push_back("origin " + std::to_string(static_cast<int>(kind)) + " " + gSrcCursor);
}

void StandInDirectiveHandlers::ReportIncludeNotSupported() {
  calls.push_back("include");
  RefuseInclude();
}

void StandInDirectiveHandlers::SetDebugMode(u8* flags, int on) {
  calls.push_back(on != 0 ? "debug" : "nodebug");
  (void)flags;
}

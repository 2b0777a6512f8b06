#include "tools/vekstage/preprocess_enums.h"

#include <cstring>

#include "compcore/input/char_class.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "frontend/declarations.h"
#include "frontend/text_helpers.h"
#include "support/scoped_value.h"

namespace {

// The rest of the line from at, with its source positions.
SourceCursorMark MarkFrom(char* at) {
  ScopedValue cursor(gSrcCursor, at);
  SourceCursorMark mark;
  SaveSourceCursor(&mark);
  return mark;
}

// The pieces as one line (a blank where a line ended), each character with
// the source position it had.
SourceCursorMark Joined(const std::vector<SourceCursorMark>& pieces) {
  SourceCursorMark joined = pieces.front();
  joined.text.clear();
  joined.lines.clear();
  joined.columns.clear();
  for (const SourceCursorMark& piece : pieces) {
    if (!joined.text.empty()) joined.text += ' ';
    joined.text += piece.text;
    // One position more than characters: a line's end stands for the blank.
    const std::size_t n = piece.text.size() + 1;
    joined.lineMap = joined.lineMap && piece.lineMap;
    joined.columnMap = joined.columnMap && piece.columnMap;
    if (piece.lineMap) joined.lines.insert(joined.lines.end(), piece.lines.begin(), piece.lines.begin() + n);
    if (piece.columnMap) joined.columns.insert(joined.columns.end(), piece.columns.begin(), piece.columns.begin() + n);
  }
  return joined;
}

// Past a string or character literal that starts at p.
char* PastLiteral(char* p) {
  const char quote = *p++;
  while (*p != 0 && *p != quote) p += (*p == '\\' && p[1] != 0) ? 2 : 1;
  return *p == quote ? p + 1 : p;
}

}  // namespace

void PreprocessEnums::ReadLine() {
  char* line = gSrcCursor;
  if (gather_ != Gather::kNone) pieces_.push_back(MarkFrom(line));
  ReadCharacters(line);
  if (steps_.empty()) return;
  const SourceCursorMark whole = MarkFrom(gLineStart);
  for (const Step& step : steps_) {
    if (step.pieces.empty()) {
      ClearLocalSymbols();
      ClearLocalTags();
    } else {
      Declare(step);
    }
  }
  steps_.clear();
  RestoreSourceCursor(whole);
}

void PreprocessEnums::ReadCharacters(char* line) {
  for (char* p = line; *p != 0;) {
    const char c = *p;
    if (gather_ == Gather::kList) {
      if (c == '"' || c == '\'') {
        p = PastLiteral(p);
        continue;
      }
      if (c == '{') ++listDepth_;
      if (c == '}' && --listDepth_ == 0) {
        steps_.push_back(Step{std::move(pieces_), inFunction_});
        pieces_.clear();
        gather_ = Gather::kNone;
        lastSignificant_ = c;
      }
      ++p;
      continue;
    }
    if (gather_ != Gather::kNone && IsBlankChar(c)) {
      ++p;
      continue;
    }
    if (gather_ == Gather::kAfterWord && IsIdentStart(c)) {
      while (IsIdentChar(*p)) ++p;
      gather_ = Gather::kAfterTag;
      continue;
    }
    if (gather_ != Gather::kNone) {
      if (c == '{') {
        gather_ = Gather::kList;
        listDepth_ = 1;
        ++p;
        continue;
      }
      // A tag named without a list declares nothing.
      gather_ = Gather::kNone;
      pieces_.clear();
    }
    if (c == '"' || c == '\'') {
      p = PastLiteral(p);
      lastSignificant_ = c;
      continue;
    }
    if (IsIdentStart(c)) {
      char* word = p;
      while (IsIdentChar(*p)) ++p;
      if (p - word == 4 && std::strncmp(word, "enum", 4) == 0) {
        gather_ = Gather::kAfterWord;
        pieces_.push_back(MarkFrom(word));
      }
      lastSignificant_ = 'a';
      continue;
    }
    if (c == '{') OpenBrace();
    if (c == '}') CloseBrace();
    if (!IsBlankChar(c)) lastSignificant_ = c;
    ++p;
  }
}

void PreprocessEnums::OpenBrace() {
  // At the top level a brace after a parameter list (or the declarations of
  // old-style parameters) opens a function body; others an aggregate.
  if (depth_++ != 0) return;
  inFunction_ = lastSignificant_ == ')' || lastSignificant_ == ';';
  if (inFunction_) steps_.emplace_back();
}

void PreprocessEnums::CloseBrace() {
  if (depth_ == 0 || --depth_ != 0 || !inFunction_) return;
  inFunction_ = false;
  steps_.emplace_back();
}

void PreprocessEnums::Declare(const Step& step) {
  RestoreSourceCursor(Joined(step.pieces));
  // The list is read from the joined text alone, in the function's scope.
  ScopedValue oneLine(gConstExprMode, i16{1});
  ScopedValue scope(gScopeLevel, static_cast<i16>(step.local ? 1 : 0));
  if (MatchToken("enum") != 0) ParseEnum();
}

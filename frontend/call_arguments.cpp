/*
 * Splits a call's argument list at its outer commas, remembering where each character came from,
 * and joins the pieces last first, so that "a, b)" is read as " b,a)". The guard's constructor has
 * BuildReversedArguments consume the source list, then points the scanner's cursor, line start and
 * position maps at the new text; its destructor puts them back. Calls inside arguments build
 * further guards over text already rewritten, so guards must end in the reverse order of their
 * making.
 */
#include "frontend/call_arguments.h"

#include <memory>

#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

i16 gArgCount = 0;
i16 gReverseDepth = 0;

namespace {

// The texts the guards hold, owned here so that a compile that ends early
// frees them with the session reset.
std::vector<std::unique_ptr<ReversedArguments>> gReversedBuffers;
ReuseExpandableBuffers<unsigned short> gMapPool(64);

struct Argument {
  std::string text;
  std::vector<u16> lines, columns;
  u16 endLine = 0, endColumn = 0;  // the ',' or ')' that ended it
};

// The character just consumed: its source position.
void PositionOfLast(u16* line, u16* column) {
  --gSrcCursor;
  *line = GetSourceLine();
  *column = GetSourceColumn();
  ++gSrcCursor;
}

void Append(Argument* a, char c, u16 line, u16 column) {
  a->text.push_back(c);
  a->lines.push_back(line);
  a->columns.push_back(column);
}

// Reads up to the ')' that closes the list; false when the input ended first.
// Stops storing (but goes on reading) once a limit is passed.
bool ReadArguments(std::vector<Argument>* args, bool* overLimit) {
  // One argument exists from the start, so even "()" yields one blank entry, which the caller
  // counts as zero.
  args->emplace_back();
  int level = 0;
  int conditionals = 0;
  int stored = 0;
  char quote = 0;
  for (;;) {
    char c = NextSourceChar();
    if (c == 0) return false;
    u16 line = 0, column = 0;
    PositionOfLast(&line, &column);
    Argument* a = &args->back();
    if (quote != 0) {
      Append(a, c, line, column);
      if (c == '\\') {
        // The escaped character is stored unexamined, so an escaped quote does not end the
        // literal.
        char next = NextSourceChar();
        if (next == 0) return false;
        PositionOfLast(&line, &column);
        Append(a, next, line, column);
      } else if (c == quote) {
        quote = 0;
        gNoBracketCheck = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      gNoBracketCheck = 1;
      Append(a, c, line, column);
    } else if (c == ')' && level == 0) {
      a->endLine = line;
      a->endColumn = column;
      return true;
    } else if (c == ',' && level == 0 && conditionals == 0) {
      a->endLine = line;
      a->endColumn = column;
      args->emplace_back();
    } else {
      // A comma inside brackets, or between a '?' and its ':', is an operator.
      if (c == '(' || c == '[') ++level;
      if (c == ')' || c == ']') --level;
      // Only outer conditionals count, since level already shields commas in brackets: in "a ? b,
      // c : d, e" the second comma alone splits.
      if (level == 0 && c == '?') ++conditionals;
      if (level == 0 && c == ':' && conditionals > 0) --conditionals;
      Append(a, c, line, column);
      // The second byte of a double-byte character may have the value of a bracket such as '[', so
      // it bypasses the tests.
      if (IsLeadByte(c) && *gSrcCursor != 0) {
        char second = NextSourceChar();
        PositionOfLast(&line, &column);
        Append(a, second, line, column);
      }
    }
    // Only records the overrun; reading goes on so that the cursor still ends behind the list.
    // Each pass counts one, separators included and an escaped pair once.
    if (++stored > kMaxArgumentText || static_cast<int>(args->size()) > kMaxArguments) *overLimit = true;
  }
}

bool AllBlank(const std::string& text) {
  for (char c : text) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

PositionBuffer* MapOf(const std::vector<u16>& positions) {
  PositionBuffer* map = gMapPool.Take();
  map->PutBlock(positions.data(), static_cast<int>(positions.size()));
  return map;
}

void ResetCalls() {
  gArgCount = 0;
  gReverseDepth = 0;
  gReversedBuffers.clear();
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/call_arguments",
                                            ResetCalls);

}  // namespace

bool BuildReversedArguments(ReversedArguments* out) {
  std::vector<Argument> args;
  bool overLimit = false;
  bool closed = ReadArguments(&args, &overLimit);
  // Input that ends inside a literal leaves the flag raised.
  gNoBracketCheck = 0;
  gArgCount = static_cast<i16>(args.size());
  if (args.size() == 1 && AllBlank(args[0].text)) gArgCount = 0;
  if (overLimit) {
    ReportErrorHere(kMsgArgumentListTooLong, kMaxArguments);
    return false;
  }
  // Counts the texts of the enclosing calls, as this one is not yet stored: the 19th is accepted
  // and the 20th refused.
  if (static_cast<int>(gReversedBuffers.size()) >= kMaxReversedTexts) {
    ReportErrorHere(kMsgCallsNestedTooDeep);
    return false;
  }
  out->text.clear();
  out->lines.clear();
  out->columns.clear();
  if (gArgCount > 0) {
    for (size_t i = args.size(); i-- > 0;) {
      const Argument& a = args[i];
      out->text += a.text;
      out->lines.insert(out->lines.end(), a.lines.begin(), a.lines.end());
      out->columns.insert(out->columns.end(), a.columns.begin(), a.columns.end());
      // Separators change with the order but keep the position of the one that ended the same
      // argument: in " b,a)" the ',' carries the place of the source's ')'.
      out->text.push_back(i == 0 ? ')' : ',');
      out->lines.push_back(a.endLine);
      out->columns.push_back(a.endColumn);
    }
  } else {
    out->text.push_back(')');
    out->lines.push_back(args[0].endLine);
    out->columns.push_back(args[0].endColumn);
  }
  // The end of the text: where the source's list ended (a list cut off by
  // the end of the input has no ')' and reports its error there).
  if (!closed) out->text.pop_back();
  out->lines.push_back(out->lines.empty() ? GetSourceLine() : out->lines.back());
  out->columns.push_back(out->columns.empty() ? GetSourceColumn() : out->columns.back());
  return true;
}

ReverseFunctionArguments::ReverseFunctionArguments() {
  auto text = std::make_unique<ReversedArguments>();
  if (!BuildReversedArguments(text.get())) return;
  ++gReverseDepth;
  // Taken after the list was consumed, so the restored cursor stands behind the source's ')'.
  savedCursor_ = gSrcCursor;
  savedLineStart_ = gLineStart;
  savedColumn_ = gSrcColumn;
  savedLineMap_ = gSrcLineMap;
  savedColumnMap_ = gSrcColumnMap;
  lineMap_ = MapOf(text->lines);
  columnMap_ = MapOf(text->columns);
  text_ = text.get();
  // Moving the pointer leaves the text itself in place, so text_ and the cursor into it hold even
  // when the vector grows.
  gReversedBuffers.push_back(std::move(text));
  gSrcCursor = gLineStart = text_->text.data();
  gSrcLineMap = lineMap_;
  gSrcColumnMap = columnMap_;
  active_ = true;
}

ReverseFunctionArguments::~ReverseFunctionArguments() {
  if (!active_) return;
  --gReverseDepth;
  gSrcCursor = savedCursor_;
  gLineStart = savedLineStart_;
  gSrcColumn = savedColumn_;
  gSrcLineMap = savedLineMap_;
  gSrcColumnMap = savedColumnMap_;
  gMapPool.Give(lineMap_);
  gMapPool.Give(columnMap_);
  // Searched by address; if a reset has already emptied the list, nothing is found and nothing is
  // freed twice.
  for (auto it = gReversedBuffers.begin(); it != gReversedBuffers.end(); ++it) {
    if (it->get() == text_) {
      gReversedBuffers.erase(it);
      break;
    }
  }
}

int ReversedTextsInUse() { return static_cast<int>(gReversedBuffers.size()); }

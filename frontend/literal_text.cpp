/*
 * Reads character and string literals from the source cursor and keeps the labels of pooled
 * strings. ReadStringLiteral opens each quoted piece, ReadStringBody collects its bytes and
 * ReadLiteralChar translates single characters and escapes. The pool in gSideTables is separate
 * from reading: callers pass it finished text, and gMergeStrings decides whether equal texts share
 * one entry.
 */
#include "frontend/literal_text.h"

#include "codegen/emit_helpers.h"
#include "frontend/front_end_state.h"
#include "frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/escape_sequence.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

u8 gMergeStrings = 1;

namespace {

char Take() {
  char c = *gSrcCursor;
  ConsumeChar();
  return c;
}

}  // namespace

i16 ReadLiteralChar(bool* faulty) {
  // The end of the line is not consumed, so a repeated call returns 0 again.
  if (*gSrcCursor == 0) return 0;
  char c = Take();
  // Bytes from 0x80 up come back negative: 0xFF gives -1. The faulty flag is written only for
  // escapes, so the caller must initialise it.
  if (c != '\\') return static_cast<signed char>(c);
  const EscapeSequence e = ReadEscapeSequence(gSrcCursor);
  // A fault is reported just after the escape's letter or first digit.
  if (e.length > 0) ConsumeChar();
  if (faulty != nullptr) *faulty = e.fault != EscapeFault::kNone;
  switch (e.fault) {
    case EscapeFault::kOctalDigit: ReportErrorHere(kMsgOctalDigit); break;
    case EscapeFault::kNoHexDigit: ReportErrorHere(kMsgHexEscapeDigit); break;
    case EscapeFault::kNoBinaryDigit: ReportErrorHere(kMsgBinaryEscapeDigit); break;
    case EscapeFault::kNone: break;
  }
  // Starts at 1 because the first character of the escape was consumed before the report.
  for (int i = 1; i < e.length; ++i) ConsumeChar();
  return e.value;
}

void ReadStringBody(std::string* text, int capacity, char terminator) {
  // Brackets inside literal text must not take part in bracket matching; the old setting returns
  // on exit.
  ScopedValue noCheck(gNoBracketCheck, static_cast<u8>(1));
  text->clear();
  bool dropped = false;
  auto atEnd = [terminator] {
    return *gSrcCursor == 0 || (terminator != 0 ? *gSrcCursor == terminator : IsBlankChar(*gSrcCursor));
  };
  while (!atEnd()) {
    // Both bytes of a pair are taken raw, as the second may look like a backslash or the
    // terminator.
    bool pair = IsLeadByte(*gSrcCursor) && gSrcCursor[1] != 0;
    int room = capacity - 1 - static_cast<int>(text->size());
    // With capacity 4 three bytes fit. After the one warning, reading goes on without storing, so
    // that the cursor still passes the terminator; a pair is never split.
    if (!dropped && room < (pair ? 2 : 1)) {
      ReportSeriousWarningHere(kMsgLiteralTooLong);
      dropped = true;
    }
    if (pair) {
      char lead = Take();
      char second = Take();
      if (!dropped) {
        text->push_back(lead);
        text->push_back(second);
      }
    } else {
      char c = static_cast<char>(ReadLiteralChar());
      if (!dropped) text->push_back(c);
    }
  }
  if (terminator != 0 && *gSrcCursor == terminator) ConsumeChar();
}

bool ReadStringLiteral(std::string* text, int capacity) {
  SkipBlanks();
  if (*gSrcCursor != '"') return false;
  text->clear();
  // Literals that follow it, also on the lines after it, are joined to it,
  // each read with its own escapes.
  do {
    ConsumeChar();
    std::size_t rest = std::char_traits<char>::length(gSrcCursor);
    // Without a given capacity the buffer holds all that the line still has: 300 characters left
    // give 301.
    const int room = capacity != 0 ? capacity : static_cast<int>(rest < 256 ? 256 : rest + 1);
    std::string piece;
    ReadStringBody(&piece, room, '"');
    *text += piece;
    SkipBlanks();
  } while (*gSrcCursor == '"');
  return true;
}

std::string PoolStringLiteral(const std::string& text) {
  auto& pool = gSideTables.stringPool;
  if (gMergeStrings != 0) {
    auto it = pool.find(text);
    if (it != pool.end()) return it->second;
  }
  std::string label = MakeInternalLabel("__STR");
  pool.Add(text, label);
  return label;
}

void UnpoolStringLiteral(const std::string& text, const std::string& label) {
  auto& pool = gSideTables.stringPool;
  // With merging off, one text can have several entries, so the label picks the right one.
  auto [first, last] = pool.equal_range(text);
  for (auto it = first; it != last; ++it) {
    if (it->second == label) {
      pool.Erase(it);
      return;
    }
  }
}

namespace {
void ResetMergeStrings() { gMergeStrings = 1; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/literal_text",
                                            ResetMergeStrings);
}  // namespace

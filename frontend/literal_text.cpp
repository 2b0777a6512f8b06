#include "frontend/literal_text.h"

#include "codegen/emit_helpers.h"
#include "frontend/front_end_state.h"
#include "frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

u8 gMergeStrings = 1;

namespace {

// The escape letters a-z and their values; x has none.
i16 EscapeTableValue(char e) {
  switch (e) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return (e >= 'a' && e <= 'z' && e != 'x') ? e : -1;
  }
}

char Take() {
  char c = *gSrcCursor;
  ConsumeChar();
  return c;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

i16 ReadLiteralChar() {
  if (*gSrcCursor == 0) return 0;
  char c = Take();
  if (c != '\\') return static_cast<signed char>(c);
  char e = *gSrcCursor == 0 ? 0 : Take();
  if (i16 v = EscapeTableValue(e); v >= 0) return static_cast<signed char>(v);
  if (e >= '0' && e <= '9') {
    // At most three digits; a digit that is not octal ends the escape.
    if (e > '7') ReportErrorHere(kMsgOctalDigit);
    u8 value = static_cast<u8>(e - '0');
    for (int i = 0; i < 2 && *gSrcCursor >= '0' && *gSrcCursor <= '7'; ++i)
      value = static_cast<u8>(value * 8 + (Take() - '0'));
    return value;
  }
  if (e == 'x' || e == 'X') {
    if (!IsHex(*gSrcCursor)) {
      ReportErrorHere(kMsgHexEscapeDigit);
      return 0;
    }
    // Every hexadecimal digit that follows is the escape's; it keeps the low byte.
    u8 value = 0;
    while (IsHex(*gSrcCursor)) value = static_cast<u8>(value * 16 + HexValue(Take()));
    return value;
  }
  if (e == 'B') {
    if (*gSrcCursor != '0' && *gSrcCursor != '1') {
      ReportErrorHere(kMsgBinaryEscapeDigit);
      return 0;
    }
    u8 value = 0;
    while (*gSrcCursor == '0' || *gSrcCursor == '1') value = static_cast<u8>(value * 2 + (Take() - '0'));
    return value;
  }
  return static_cast<signed char>(e);
}

void ReadStringBody(std::string* text, int capacity, char terminator) {
  ScopedValue noCheck(gNoBracketCheck, static_cast<u8>(1));
  text->clear();
  bool dropped = false;
  auto atEnd = [terminator] {
    return *gSrcCursor == 0 || (terminator != 0 ? *gSrcCursor == terminator : IsBlankChar(*gSrcCursor));
  };
  while (!atEnd()) {
    bool pair = IsLeadByte(*gSrcCursor) && gSrcCursor[1] != 0;
    int room = capacity - 1 - static_cast<int>(text->size());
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

bool ReadStringLiteral(std::string* text) {
  SkipBlanks();
  if (*gSrcCursor != '"') return false;
  ConsumeChar();
  std::size_t rest = std::char_traits<char>::length(gSrcCursor);
  ReadStringBody(text, static_cast<int>(rest < 256 ? 256 : rest + 1), '"');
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

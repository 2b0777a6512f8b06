// Literals of the expression compiler: numbers with the dialect's typing
// (octal and hexadecimal numbers fit into unsigned, decimal ones go to long),
// character literals with the compiler's escapes, and string literals, which
// are pooled under a label and stand for an array of char.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "codegen/operand.h"
#include "frontend/expression_levels.h"
#include "frontend/literal_text.h"
#include "frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "image/build_flags.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

namespace {

// Labels and texts of the string literals of the compile: descriptors point
// into them.
std::deque<std::string> gLiteralStrings;
SymbolEntry gLiteralSymbol{};
char gLiteralSymbolName[] = "__STR";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int DigitValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// The type of an integer literal from its value, base and suffixes.
i32 IntegerType(u64 v, bool decimal, bool isUnsigned, bool isLong) {
  if (isUnsigned) return isLong || v > 0xFFFF ? kTypeUnsignedLong : kTypeUnsigned;
  if (isLong) return v > 0x7FFFFFFF ? kTypeUnsignedLong : kTypeLong;
  if (v <= 0x7FFF) return kTypeInt;
  if (!decimal && v <= 0xFFFF) return kTypeUnsigned;
  return v <= 0x7FFFFFFF ? kTypeLong : kTypeUnsignedLong;
}

// The magnitude from which a value rounds to infinity as a float: halfway
// between the largest float (0x1.fffffep127) and 2^128.
constexpr double kFloatOverflow = 0x1.ffffffp127;

void FloatConstant(object* d, double v) {
  if (!(std::fabs(v) < kFloatOverflow)) {
    ReportErrorHere(kMsgFloatOutOfRange);
    v = 0;
  }
  auto f = static_cast<float>(v);
  *d = MakeObject::InitConstant(kTypeFloat, 0);
  std::memcpy(&d->value, &f, sizeof f);
}

// The suffix of a floating constant, f or l in either case (long double is
// float), taken when the cursor stands on one.
void TakeFloatSuffix() {
  if (std::strchr("fFlL", *gSrcCursor) != nullptr && *gSrcCursor != 0 && !IsIdentChar(gSrcCursor[1])) ConsumeChar();
}

// A hexadecimal floating constant (0x1.8p3) at the cursor: refused; its
// spelling is passed and its value taken, so that the expression goes on.
void HexFloatConstant(object* d) {
  ReportErrorHere(kMsgHexFloatNotInDialect);
  const char* digits = gSrcCursor + 2;  // after 0x
  double v = 0;
  const char* end = std::from_chars(digits, digits + std::strlen(digits), v, std::chars_format::hex).ptr;
  while (gSrcCursor < end) ConsumeChar();
  TakeFloatSuffix();
  FloatConstant(d, v);
}

void ResetLiterals() { gLiteralStrings.clear(); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/expression-literals",
                                            ResetLiterals);

// Passes the characters of a character constant up to its closing quote on
// this line, escapes read as such; the cursor stays when there is none.
void PassToClosingQuote() {
  const char* p = gSrcCursor;
  while (*p != 0 && *p != '\'') p += (*p == '\\' && p[1] != 0) ? 2 : 1;
  if (*p == 0) return;
  while (gSrcCursor <= p) ConsumeChar();
}

}  // namespace

SymbolEntry* StringLiteralSymbol() {
  gLiteralSymbol.name = gLiteralSymbolName;
  gLiteralSymbol.type = kTypeChar;
  gLiteralSymbol.kind = kSymGlobal;
  return &gLiteralSymbol;
}

bool ParseNumericLiteral(object* d) {
  const char* p = gSrcCursor;
  if (!IsDigit(p[0]) && !(p[0] == '.' && IsDigit(p[1]))) return false;
  bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2]);
  size_t n = 0;
  bool isFloat = false;
  if (hex) {
    n = 2;
    while (IsHexDigit(p[n])) ++n;
    if (p[n] == '.' || p[n] == 'p' || p[n] == 'P') {
      HexFloatConstant(d);
      return true;
    }
  } else {
    while (IsDigit(p[n])) ++n;
    if (p[n] == '.') {
      isFloat = true;
      ++n;
      while (IsDigit(p[n])) ++n;
    }
    if ((p[n] == 'e' || p[n] == 'E') &&
        (IsDigit(p[n + 1]) || ((p[n + 1] == '+' || p[n + 1] == '-') && IsDigit(p[n + 2])))) {
      isFloat = true;
      n += 2;
      while (IsDigit(p[n])) ++n;
    }
  }
  // The number's spelling in the line (any length: the value accumulates apart).
  const std::string_view text(p, n);
  if (!hex && !isFloat && (p[n] == 'f' || p[n] == 'F') && !IsIdentChar(p[n + 1])) isFloat = true;
  if (isFloat) {
    for (size_t i = 0; i < n; ++i) ConsumeChar();
    TakeFloatSuffix();
    errno = 0;
    double v = std::strtod(std::string(text).c_str(), nullptr);
    FloatConstant(d, errno == ERANGE && std::fabs(v) > 1 ? HUGE_VAL : v);
    return true;
  }
  bool octal = !hex && text.size() > 1 && text[0] == '0';
  int base = hex ? 16 : octal ? 8 : 10;
  u64 v = 0;
  bool overflow = false;
  if (hex) {
    ConsumeChar();
    ConsumeChar();
  }
  for (size_t i = hex ? 2 : 0; i < n; ++i) {
    if (octal && text[i] > '7') {
      ReportErrorHere(kMsgOctalDigit);
      octal = false;
    }
    ConsumeChar();
    v = v * static_cast<u64>(base) + static_cast<u64>(DigitValue(text[i]));
    if (v > 0xFFFFFFFFu) overflow = true;
  }
  bool isUnsigned = false, isLong = false;
  for (;;) {
    char c = *gSrcCursor;
    if ((c == 'u' || c == 'U') && !isUnsigned) {
      isUnsigned = true;
    } else if ((c == 'l' || c == 'L') && !isLong) {
      isLong = true;
    } else {
      break;
    }
    ConsumeChar();
  }
  if (overflow) {
    // No type holds it (an unsigned long ends at 4294967295): named with its suffixes.
    const std::string spelled(p, static_cast<size_t>(gSrcCursor - p));
    ReportErrorHere(kMsgIntegerTooLarge, spelled.c_str());
    v &= 0xFFFFFFFFu;
  }
  i32 type = IntegerType(v, base == 10, isUnsigned, isLong);
  *d = MakeObject::InitConstant(type, static_cast<i32>(static_cast<u32>(v)));
  return true;
}

bool ParseCharacterLiteral(object* d) {
  if (*gSrcCursor != '\'') return false;
  ConsumeChar();
  i32 v = 0;
  // A bracket inside the quotes is text, not a block.
  ScopedValue noCheck(gNoBracketCheck, static_cast<u8>(1));
  bool faulty = false;
  v = ReadLiteralChar(&faulty) & 0xFF;
  if (!TakeChar('\'')) {
    // More than one character, or an escape that ended early ('\1011',
    // '\B2'): one error, and the rest of the constant passed over.
    if (!faulty) ReportErrorHere(kMsgCharExpected, '\'');
    PassToClosingQuote();
  }
  *d = MakeObject::InitConstant(kTypeChar, v);
  return true;
}

bool ParseStringLiteral(object* d) {
  std::string text;
  if (*gSrcCursor != '"' || !ReadStringLiteral(&text)) return false;
  const bool pooled = gCompileKind == CompileKind::kFullBuild || gCompileKind == CompileKind::kWatchBody;
  std::string label = pooled ? PoolStringLiteral(text) : "__STR";
  gLiteralStrings.push_back(text);
  const char* literal = gLiteralStrings.back().c_str();
  gLiteralStrings.push_back(label);
  const char* name = gLiteralStrings.back().c_str();
  if (gStringLiteralSymbol == nullptr) gStringLiteralSymbol = StringLiteralSymbol();
  *d = object();
  d->Init(kLocGlobal, kTypeChar, kDeriveArray, gStringLiteralSymbol, 0, nullptr, 0, 0);
  d->name = name;
  d->literalText = literal;
  d->literalLength = static_cast<i32>(text.size());
  return true;
}

/*
 * Splits one line of assembly text into tokens, with gAsmScan holding the position and the latest
 * token. BeginAsmLine must come first; each NextAsmToken then skips blanks, notes the column and
 * classifies by the first character. Copying gAsmScan and assigning it back rewinds the scanner,
 * which works only while the same line text is alive, because the cursor points into it. Unusable
 * characters are reported and skipped, and at the line's end the cursor stays put, so further
 * calls keep returning kTokEnd.
 */
#include "asm/asm_scanner.h"

#include <array>
#include <charconv>
#include <cstring>

#include "image/image_report.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

AsmScannerState gAsmScan;
const char* gAsmLineStart = nullptr;
AsmSizeofHook gAsmSizeofHook = nullptr;

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The kinds of a character, looked up once for each character read.
enum : u8 { kBlankChar = 1, kNameStartChar = 2, kNameChar = 4 };
constexpr std::array<u8, 256> kCharKinds = [] {
  std::array<u8, 256> kinds{};
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    if (c == ' ' || c == '\t' || c == '\f' || c == 0x1A || c == '\n' || c == '\r') kinds[i] |= kBlankChar;
    if (IsLetter(c) || c == '_' || c == '.' || c == '@') kinds[i] |= kNameStartChar | kNameChar;
    if (IsDigit(c)) kinds[i] |= kNameChar;
  }
  return kinds;
}();
// The cast to u8 keeps characters above 127 from becoming a negative index where char is signed.
bool HasKind(char c, u8 kind) { return (kCharKinds[static_cast<u8>(c)] & kind) != 0; }
bool IsBlank(char c) { return HasKind(c, kBlankChar); }
bool IsNameStart(char c) { return HasKind(c, kNameStartChar); }
bool IsNameChar(char c) { return HasKind(c, kNameChar); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The underscore, the dot and '@' are name characters, so they never arrive as punctuation.
bool IsPunct(char c) { return c > 32 && c < 127 && !IsNameChar(c); }

// Reads text with C conventions (0x hexadecimal, leading 0 octal, else
// decimal) as far as it goes; returns the characters used.
size_t ReadCNumber(const std::string& text, i32* value) {
  int base = 10;
  size_t start = 0;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start = 2;
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
  }
  u32 v = 0;
  const char* begin = text.data() + start;
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v, base);
  if (ec == std::errc::invalid_argument) {
    // "0x" with no digit after it: the 0 alone.
    *value = 0;
    return 1;
  }
  // The digits are still delimited by end, so they are read again with wrapping: 0x123456789 gives
  // 0x23456789.
  if (ec == std::errc::result_out_of_range) {
    // Keep the low 32 bits as a wrapping conversion would.
    v = 0;
    for (const char* p = begin; p != end; ++p) {
      int d = IsDigit(*p) ? *p - '0' : (*p | 0x20) - 'a' + 10;
      v = v * static_cast<u32>(base) + static_cast<u32>(d);
    }
  }
  *value = static_cast<i32>(v);
  // Counted from the start of the text, prefix included: 0x1F uses 4 characters, while 09 is
  // octal, stops at the 9 and uses 1.
  return static_cast<size_t>(end - text.data());
}

// Gathers all hexadecimal digits first, because only the suffix tells the base, and then gives
// back what the chosen reading did not use. For 12ab the decimal reading takes 12, and the cursor
// returns to the a, which starts the next token.
void ScanNumber() {
  const char* p = gAsmScan.cursor;
  std::string text(1, *p++);
  if (text[0] == '0' && (*p == 'x' || *p == 'X')) text += *p++;
  while (IsHexDigit(*p)) text += *p++;
  size_t used = 0;
  size_t consumedSuffix = 0;
  if (*p == 'H' || *p == 'h') {
    u32 v = 0;
    // A 0x prefix may stand together with the H suffix; its two characters are not digits and are
    // skipped. 0FFh gives 255.
    size_t digitsFrom = (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) ? 2 : 0;
    for (size_t i = digitsFrom; i < text.size(); ++i) {
      char c = text[i];
      v = v * 16 + static_cast<u32>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    gAsmScan.value = static_cast<i32>(v & 0xFFFF);
    used = text.size();
    consumedSuffix = 1;
  } else if (*p == 'L' || *p == 'l') {
    ReportNumbered(AsmSeverity::Trivial, kMsgNarrowing, AsmTokenColumn());
    used = ReadCNumber(text, &gAsmScan.value);
    // The suffix belongs to the number only when the whole text was read.
    consumedSuffix = used == text.size() ? 1 : 0;
  } else {
    size_t firstNonDecimal = 0;
    while (firstNonDecimal < text.size() && IsDigit(text[firstNonDecimal])) ++firstNonDecimal;
    // The binary suffix b is also a hexadecimal digit, so it is already inside text: 1010b has its
    // first non-decimal character at 4 and gives 10.
    if (firstNonDecimal < text.size() && (text[firstNonDecimal] == 'b' || text[firstNonDecimal] == 'B') &&
        firstNonDecimal > 0) {
      u32 v = 0;
      size_t i = 0;
      for (; i < firstNonDecimal && (text[i] == '0' || text[i] == '1'); ++i)
        v = v * 2 + static_cast<u32>(text[i] - '0');
      gAsmScan.value = static_cast<i32>(v & 0xFFFF);
      used = i == firstNonDecimal ? firstNonDecimal + 1 : i;
      // No binary digit came first, as in 2b: the 2 is read as decimal and the b is left for the
      // next token.
      if (used == 0) used = ReadCNumber(text, &gAsmScan.value);
    } else {
      used = ReadCNumber(text, &gAsmScan.value);
    }
  }
  // Steps back over the unused characters of text; a suffix standing behind text is passed only
  // when all of text was used.
  gAsmScan.cursor = p - (text.size() - used) + (used == text.size() ? consumedSuffix : 0);
  gAsmScan.token = kTokNumber;
}

}  // namespace

// The line is not copied, so it must outlive the scanning and any saved scanner state.
void BeginAsmLine(const char* line) {
  gAsmLineStart = line;
  gAsmScan.cursor = line;
  gAsmScan.column = 0;
  gAsmScan.token = kTokEnd;
  gAsmScan.text.clear();
}

int AsmTokenColumn() { return gAsmScan.column + 1; }

void ReportAsmError(int number) { ReportNumbered(AsmSeverity::Error, number, AsmTokenColumn()); }

i16 NextAsmToken() {
  for (;;) {
    const char* p = gAsmScan.cursor;
    while (IsBlank(*p)) ++p;
    gAsmScan.cursor = p;
    gAsmScan.column = static_cast<i16>(p - gAsmLineStart);
    char c = *p;
    if (c == 0 || c == ';' || (c == '/' && p[1] == '/')) {
      gAsmScan.token = kTokEnd;
      return kTokEnd;
    }
    // This has to come before the name test, which would return sizeof as an ordinary identifier.
    if (c == 's' && std::strncmp(p, "sizeof", 6) == 0) {
      int consumed = 0;
      i32 value = 0;
      if (gAsmSizeofHook != nullptr && gAsmSizeofHook(p, &consumed, &value)) {
        gAsmScan.cursor = p + consumed;
        gAsmScan.value = value;
        gAsmScan.token = kTokNumber;
        return kTokNumber;
      }
      ReportLiteral(AsmSeverity::Error, 0, AsmTokenColumn(), "Bad input to sizeof in asm code");
      // At least the six letters are passed, or the loop would meet the same sizeof again without
      // end.
      gAsmScan.cursor = p + (consumed > 6 ? consumed : 6);
      continue;
    }
    if (IsNameStart(c)) {
      const char* start = p;
      while (IsNameChar(*p)) ++p;
      gAsmScan.text.assign(start, p);
      gAsmScan.cursor = p;
      gAsmScan.token = kTokIdent;
      return kTokIdent;
    }
    if (c == '"') {
      // There are no escapes, so a backslash does not protect a quote. An unterminated string is
      // reported and still returned with the text up to the line's end.
      const char* start = ++p;
      while (*p != 0 && *p != '"') ++p;
      gAsmScan.text.assign(start, p);
      if (*p == '"') {
        ++p;
      } else {
        ReportAsmError(kMsgUnterminatedString);
      }
      gAsmScan.cursor = p;
      gAsmScan.token = kTokString;
      return kTokString;
    }
    if (IsDigit(c)) {
      ScanNumber();
      return kTokNumber;
    }
    if (IsPunct(c)) {
      gAsmScan.cursor = p + 1;
      // Punctuation is its own token code. These codes stay below 127, so they cannot meet the
      // kTok values, which start at 128.
      gAsmScan.token = static_cast<u8>(c);
      return gAsmScan.token;
    }
    // A control or non-ASCII character: reported and skipped.
    ReportAsmError(kMsgIllegalCharacter);
    gAsmScan.cursor = p + 1;
  }
}

namespace {
void ResetAsmScanner() {
  gAsmScan = AsmScannerState{};
  gAsmLineStart = nullptr;
  // The sizeof hook goes as well, so it must be installed again before the next run scans a
  // sizeof.
  gAsmSizeofHook = nullptr;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kAsm, StateLife::kRun, "asm/asm_scanner", ResetAsmScanner);
}  // namespace

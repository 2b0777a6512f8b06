#include "compcore/funcdesc/desc_scanner.h"

#include <array>
#include <cstring>
#include <optional>

#include "compcore/input/char_class.h"

namespace {

// White space as a blank of a scanf format matches it.
bool IsFormatSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void SkipFormatSpace(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsFormatSpace(text[at])) ++at;
}

// Matches a keyword pattern at offset `at`, with scanf's rules: a blank in
// the pattern matches any run of white space (none included), '#' an
// unsigned number (white space and a sign allowed before it), anything else
// itself. The pattern ends with a blank. Returns the length consumed.
std::optional<std::size_t> MatchPattern(std::string_view text, std::size_t at, const char* pattern) {
  std::size_t i = at;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p == ' ') {
      SkipFormatSpace(text, i);
    } else if (*p == '#') {
      SkipFormatSpace(text, i);
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
      std::size_t digits = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      if (i == digits) return std::nullopt;
    } else {
      if (i >= text.size() || text[i] != *p) return std::nullopt;
      ++i;
    }
  }
  return i - at;
}

struct Keyword {
  const char* pattern;
  int code;
};
constexpr std::array<Keyword, 5> kKeywords = {{
    {"SYNTAX: ", kTokSyntax},
    {"DESCRIPTION: ", kTokDescription},
    {"PARAMETER#: ", kTokParameter},
    {"RETURN VALUE: ", kTokReturnValue},
    {"KEY WORDS: ", kTokKeyWords},
}};

char At(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

}  // namespace

bool IsDescBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == 0x1A || c == '\r' || c == '\n'; }

DescToken ScanDescToken(std::string_view text, std::size_t at) {
  if (!IsIdentStart('a')) BuildCharClassTable();
  const char c = At(text, at);
  if (c == '\0') return {kTokEnd, ""};
  if ((CharClass(c) & kClassBlankOrNewline) != 0 || IsDescBlank(c)) return {kTokBlank, std::string(1, c)};
  if (IsIdentStart(c)) {
    std::size_t end = at;
    while (end < text.size() && IsIdentChar(text[end])) end += IsLeadByte(text[end]) && end + 1 < text.size() ? 2 : 1;
    for (const Keyword& keyword : kKeywords) {
      if (auto length = MatchPattern(text, at, keyword.pattern))
        return {keyword.code, std::string(text.substr(at, *length))};
    }
    return {kTokIdentifier, std::string(text.substr(at, end - at))};
  }
  if (std::strchr("*&[]();,", c) != nullptr) return {static_cast<unsigned char>(c), std::string(1, c)};
  if (c == '.') {
    std::size_t end = at;
    while (end < text.size() && text[end] == '.') ++end;
    return {end - at == 3 ? kTokEllipsis : kTokOther, std::string(text.substr(at, end - at))};
  }
  if (c >= '0' && c <= '9') {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return {kTokNumber, std::string(text.substr(at, end - at))};
  }
  return {kTokOther, std::string(1, c)};
}

unsigned SectionParameterNumber(std::string_view keyword) {
  std::size_t i = std::strlen("PARAMETER");
  SkipFormatSpace(keyword, i);
  if (i < keyword.size() && keyword[i] == '-') return 0;
  if (i < keyword.size() && keyword[i] == '+') ++i;
  unsigned n = 0;
  for (; i < keyword.size() && keyword[i] >= '0' && keyword[i] <= '9'; ++i) {
    unsigned next = n * 10 + static_cast<unsigned>(keyword[i] - '0');
    // A number too large names no parameter.
    if (next < n || n > 0xFFFFFFFFu / 10) return 0;
    n = next;
  }
  return n;
}

#include "compcore/expr/top_comparison_scan.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "compcore/expr/expr_limits.h"

namespace {

// Nesting and length past which the parser is asked instead. The parser
// tries each operand list (the whole text, a subscript, a call's arguments)
// as an assignment first and reads it again when it is none, so its work
// doubles with each level of nesting; within these bounds it stays far below
// the parser's work budget, past which it gives no tree.
constexpr int kDeepest = 6;
constexpr int kLongest = 256;
// Prefix operators nest the parser's rules (and its stack) one level each;
// names and constants stay well inside the lexer's token buffer.
constexpr int kMostPrefixes = 8;
constexpr long kLongestWord = 200;
static_assert((kLongest << (kDeepest + 2)) < kExprParseTokenBudget / 8);

enum class Kind {
  kEnd,      // end of text
  kOther,    // anything the scan leaves to the parser
  kName,     // an identifier that is no keyword
  kValue,    // an integer or character constant
  kBinary,   // a binary operator that is never a prefix
  kStar,     // * & + - : binary after an operand, prefix before one
  kPrefix,   // ! ~
  kStep,     // ++ --
  kMember,   // . ->
  kOpenParen,
  kCloseParen,
  kOpenBracket,
  kCloseBracket,
  kComma,
  kSemicolon,
};

struct Token {
  Kind kind = Kind::kEnd;
  int level = 0;  // binary precedence: 1 (||) to 10 (* / %)
};

constexpr int kEqualityLevel = 6;
constexpr int kRelationalLevel = 7;

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsSuffix(char c) { return c == 'u' || c == 'U' || c == 'l' || c == 'L'; }

// The words the lexer makes keyword tokens of, in the order of their first letters.
constexpr std::string_view kKeywords[] = {
    "auto",     "break",  "case",     "char",   "const",    "continue", "default",  "do",
    "double",   "else",   "enum",     "extern", "float",    "for",      "goto",     "if",
    "int",      "long",   "register", "return", "short",    "signed",   "sizeof",   "static",
    "struct",   "switch", "typedef",  "union",  "unsigned", "void",     "volatile", "waitfordone",
    "while"};

// For each lower-case first letter, the end of its keywords in kKeywords
// (they start where the previous letter's end).
struct KeywordEnds {
  unsigned char end[26] = {};
};
constexpr bool InFirstLetterOrder() {
  for (std::size_t i = 1; i < std::size(kKeywords); ++i)
    if (kKeywords[i][0] < kKeywords[i - 1][0]) return false;
  return true;
}
static_assert(InFirstLetterOrder());
constexpr KeywordEnds kKeywordEnds = [] {
  KeywordEnds ends;
  for (unsigned char i = 0; i < std::size(kKeywords); ++i)
    for (int letter = kKeywords[i][0] - 'a'; letter < 26; ++letter) ends.end[letter] = i + 1;
  return ends;
}();

bool IsKeyword(std::string_view word) {
  // Only the keywords of the word's first letter are compared.
  const int letter = word[0] - 'a';
  if (letter < 0 || letter >= 26) return false;
  for (unsigned char i = letter == 0 ? 0 : kKeywordEnds.end[letter - 1]; i < kKeywordEnds.end[letter]; ++i)
    if (word == kKeywords[i]) return true;
  return false;
}

class Scanner {
 public:
  explicit Scanner(const char* text) : p_(text) { Advance(); }

  const Token& Peek() const { return token_; }
  bool TooLong() const { return count_ > kLongest; }

  void Advance() {
    ++count_;
    token_ = Lex();
  }

 private:
  Token Make(Kind kind, int length, int level = 0) {
    p_ += length;
    return Token{kind, level};
  }

  // An integer constant as the lexer takes it: one suffix letter at most, and
  // no letter, digit or point right after it (those lex as further tokens or
  // as a floating constant, which the scan leaves alone).
  Token Number() {
    const char* q = p_;
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
      if (!IsHexDigit(q[2])) return Token{Kind::kOther};
      q += 2;
      while (IsHexDigit(*q)) ++q;
    } else if (q[0] == '0') {
      ++q;
      while (*q >= '0' && *q <= '7') ++q;
    } else {
      while (IsDigit(*q)) ++q;
    }
    if (IsSuffix(*q)) ++q;
    if (IsNameChar(*q) || *q == '.' || q - p_ > kLongestWord) return Token{Kind::kOther};
    p_ = q;
    return Token{Kind::kValue};
  }

  // A character constant of one plain character.
  Token Character() {
    char c = p_[1];
    if (c == 0 || c == '\'' || c == '\\' || c == '\n' || c == '\r' || p_[2] != '\'') return Token{Kind::kOther};
    return Make(Kind::kValue, 3);
  }

  Token Lex() {
    while (*p_ == ' ' || *p_ == '\t' || *p_ == '\v' || *p_ == '\f' || *p_ == '\n' || *p_ == '\r') ++p_;
    const char c = p_[0];
    const char next = c != 0 ? p_[1] : 0;
    if (c == 0) return Token{Kind::kEnd};
    if (IsNameStart(c)) {
      const char* q = p_;
      while (IsNameChar(*q)) ++q;
      std::string_view word(p_, static_cast<size_t>(q - p_));
      if (IsKeyword(word) || q - p_ > kLongestWord) return Token{Kind::kOther};
      p_ = q;
      return Token{Kind::kName};
    }
    if (IsDigit(c)) return Number();
    if (c == '\'') return Character();
    // Operators by longest match; one that assigns is left to the parser.
    switch (c) {
      case '(':
        return Make(Kind::kOpenParen, 1);
      case ')':
        return Make(Kind::kCloseParen, 1);
      case '[':
        return Make(Kind::kOpenBracket, 1);
      case ']':
        return Make(Kind::kCloseBracket, 1);
      case ',':
        return Make(Kind::kComma, 1);
      case ';':
        return Make(Kind::kSemicolon, 1);
      case '~':
        return Make(Kind::kPrefix, 1);
      case '!':
        return next == '=' ? Make(Kind::kBinary, 2, kEqualityLevel) : Make(Kind::kPrefix, 1);
      case '=':
        return next == '=' ? Make(Kind::kBinary, 2, kEqualityLevel) : Token{Kind::kOther};
      case '<':
      case '>':
        if (next == c) return p_[2] == '=' ? Token{Kind::kOther} : Make(Kind::kBinary, 2, 8);
        return Make(Kind::kBinary, next == '=' ? 2 : 1, kRelationalLevel);
      case '|':
        if (next == '|') return Make(Kind::kBinary, 2, 1);
        return next == '=' ? Token{Kind::kOther} : Make(Kind::kBinary, 1, 3);
      case '^':
        return next == '=' ? Token{Kind::kOther} : Make(Kind::kBinary, 1, 4);
      case '&':
        if (next == '&') return Make(Kind::kBinary, 2, 2);
        return next == '=' ? Token{Kind::kOther} : Make(Kind::kStar, 1, 5);
      case '+':
        if (next == '+') return Make(Kind::kStep, 2);
        return next == '=' ? Token{Kind::kOther} : Make(Kind::kStar, 1, 9);
      case '-':
        if (next == '-') return Make(Kind::kStep, 2);
        if (next == '>') return Make(Kind::kMember, 2);
        return next == '=' ? Token{Kind::kOther} : Make(Kind::kStar, 1, 9);
      case '*':
        return next == '=' ? Token{Kind::kOther} : Make(Kind::kStar, 1, 10);
      case '/':
        // "/*" opens a comment, "/=" assigns.
        return next == '*' || next == '=' ? Token{Kind::kOther} : Make(Kind::kBinary, 1, 10);
      case '%':
        return next == '=' ? Token{Kind::kOther} : Make(Kind::kBinary, 1, 10);
      case '.':
        // "..." and a constant such as ".5" are left to the parser.
        return next == '.' || IsDigit(next) ? Token{Kind::kOther} : Make(Kind::kMember, 1);
      default:
        return Token{Kind::kOther};
    }
  }

  const char* p_;
  Token token_;
  int count_ = 0;
};

// Reads the expression forms the scan knows; false where it leaves the text
// to the parser. The lowest binary level met outside any bracket is kept.
class Reader {
 public:
  explicit Reader(const char* text) : scan_(text) {}

  TopComparison Read() {
    if (!Expression(0)) return TopComparison::kUnknown;
    const Kind end = scan_.Peek().kind;
    if (end != Kind::kCloseParen && end != Kind::kSemicolon) return TopComparison::kUnknown;
    const bool comparison = lowestTopLevel_ == kEqualityLevel || lowestTopLevel_ == kRelationalLevel;
    return comparison ? TopComparison::kYes : TopComparison::kNo;
  }

 private:
  bool Expression(int depth) {
    if (depth > kDeepest) return false;
    if (!Operand(depth)) return false;
    for (;;) {
      const Token& t = scan_.Peek();
      if (t.kind != Kind::kBinary && t.kind != Kind::kStar) return true;
      if (depth == 0 && (lowestTopLevel_ == 0 || t.level < lowestTopLevel_)) lowestTopLevel_ = t.level;
      scan_.Advance();
      if (!Operand(depth)) return false;
    }
  }

  bool Operand(int depth) {
    if (scan_.TooLong()) return false;
    // Prefix operators; a parenthesis after one is read as a cast.
    for (int prefixes = 0; scan_.Peek().kind == Kind::kPrefix || scan_.Peek().kind == Kind::kStar; ++prefixes) {
      if (prefixes == kMostPrefixes) return false;
      scan_.Advance();
    }
    const Kind primary = scan_.Peek().kind;
    if (primary != Kind::kName && primary != Kind::kValue) return false;
    scan_.Advance();
    for (;;) {
      switch (scan_.Peek().kind) {
        case Kind::kOpenBracket:
          scan_.Advance();
          if (!Expression(depth + 1) || scan_.Peek().kind != Kind::kCloseBracket) return false;
          scan_.Advance();
          break;
        case Kind::kOpenParen:
          scan_.Advance();
          if (!Arguments(depth + 1)) return false;
          break;
        case Kind::kMember:
          scan_.Advance();
          if (scan_.Peek().kind != Kind::kName) return false;
          scan_.Advance();
          break;
        case Kind::kStep:
          scan_.Advance();
          break;
        default:
          return true;
      }
    }
  }

  // A call's arguments up to and with its ')'.
  bool Arguments(int depth) {
    if (scan_.Peek().kind == Kind::kCloseParen) {
      scan_.Advance();
      return true;
    }
    for (;;) {
      if (!Expression(depth)) return false;
      const Kind after = scan_.Peek().kind;
      scan_.Advance();
      if (after == Kind::kCloseParen) return true;
      if (after != Kind::kComma) return false;
    }
  }

  Scanner scan_;
  int lowestTopLevel_ = 0;
};

}  // namespace

TopComparison ScanTopComparison(const char* text) {
  if (text == nullptr) return TopComparison::kUnknown;
  return Reader(text).Read();
}

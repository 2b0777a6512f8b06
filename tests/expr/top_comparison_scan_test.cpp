// The quick answer to whether an expression's tree has a comparison at its
// root: its answers on the forms it knows, and agreement with the parser on
// every text it answers, over a table and over generated texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compcore/expr/top_comparison_scan.h"
#include "tests/expr/expr_test_support.h"

namespace {

constexpr TopComparison kYes = TopComparison::kYes;
constexpr TopComparison kNo = TopComparison::kNo;
constexpr TopComparison kUnknown = TopComparison::kUnknown;

// What the parser says: no tree, or whether its root compares.
TopComparison ParserAnswer(const std::string& text) {
  ScopedParserHolder holder;
  AST* tree = ParseExpressionText(text.c_str());
  if (tree == nullptr) return kUnknown;
  const bool comparison = IsComparisonNode(tree);
  ExprTreeFree(tree);
  return comparison ? kYes : kNo;
}

TEST(TopComparisonScan, AnswersThePlainFormsAndLeavesTheRest) {
  struct Case {
    const char* text;
    TopComparison answer;
  } cases[] = {
      // Conditions as loops and branches have them, with what follows them.
      {"i < 8; i++) {", kYes},
      {"n > 0) {", kYes},
      {"x->y[i] != f(a, b < c);", kYes},
      {"s.m >= 'a')", kYes},
      {"-x <= ~y;", kYes},
      {"*p == &q[0]) {", kYes},
      {"a < b == c)", kYes},
      {"a + b * c << 2 > d)", kYes},
      {"p->n-- != 0)", kYes},
      {"0x1Fu == n && 07 < m)", kNo},
      {"a & b == c;", kNo},
      {"a == b | c;", kNo},
      {"a << b;", kNo},
      {"f();", kNo},
      {"n & 3)", kNo},
      {"x)", kNo},
      {"!done)", kNo},
      {"10L < x;", kYes},
      // Left to the parser.
      {"(a + b) < c)", kUnknown},
      {"!(a < b))", kUnknown},
      {"a = b < c;", kUnknown},
      {"a <<= b;", kUnknown},
      {"a += 1 < b;", kUnknown},
      {"a < b, c;", kUnknown},
      {"a < b ? c : d;", kUnknown},
      {"a < b /* c */;", kUnknown},
      {"sizeof x < 2;", kUnknown},
      {"++i < 8;", kUnknown},
      {"a < b", kUnknown},
      {"a < b]", kUnknown},
      {"10UL < x;", kUnknown},
      {"08 < x;", kUnknown},
      {"1.5 < x;", kUnknown},
      {"1e3 < x;", kUnknown},
      {"0x < x;", kUnknown},
      {"'\\n' == c;", kUnknown},
      {"\"s\"[0] == c;", kUnknown},
      {"a--b;", kUnknown},
      {"a $ b;", kUnknown},
      {"int < 2;", kUnknown},
      // Nesting past which the parser's work would run out of budget.
      {"f(f(f(f(f(f(1)))))) < 2;", kYes},
      {"f(f(f(f(f(f(f(f(f(f(f(f(f(f(f(f(f(f(f(1))))))))))))))))))) < 2;", kUnknown},
      {"a[b[c[d[e[f[g[h[1]]]]]]]] < 2;", kUnknown},
      {"- - - - - - - -x < 2;", kYes},
      {"- - - - - - - - -x < 2;", kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanTopComparison(c.text), c.answer) << c.text;
    if (c.answer != kUnknown) {
      EXPECT_EQ(ParserAnswer(c.text), c.answer) << c.text;
    }
  }
  EXPECT_EQ(ScanTopComparison(nullptr), kUnknown);
}

// Every keyword is left to the parser; a name that merely begins with one, or
// that a keyword begins with, is a name.
TEST(TopComparisonScan, KeywordsAreLeftToTheParser) {
  const char* const keywords[] = {"auto",   "break",    "case",     "char",     "const",       "continue", "default",
                                  "do",     "double",   "else",     "enum",     "extern",      "float",    "for",
                                  "goto",   "if",       "int",      "long",     "register",    "return",   "short",
                                  "signed", "sizeof",   "static",   "struct",   "switch",      "typedef",  "union",
                                  "unsigned", "void",   "volatile", "waitfordone", "while"};
  for (const std::string keyword : keywords) {
    EXPECT_EQ(ScanTopComparison((keyword + " < 2;").c_str()), kUnknown) << keyword;
    for (const std::string& name : {keyword + "x", keyword.substr(0, keyword.size() - 1) + "_"}) {
      EXPECT_EQ(ScanTopComparison((name + " < 2;").c_str()), kYes) << name;
      EXPECT_EQ(ParserAnswer(name + " < 2;"), kYes) << name;
    }
  }
  for (const std::string name : {"x", "zeta", "Auto", "While", "_if"})
    EXPECT_EQ(ScanTopComparison((name + " < 2;").c_str()), kYes) << name;
}

// Texts made of the pieces expressions are made of, well formed and not:
// wherever the scan answers, the parser gives a tree and the same answer.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : random_(seed) {}

  std::string Make() {
    std::string text = Expression(0);
    const char* const ends[] = {")", ";", ") {", "; i++) {", ")", ";", "", "]", ","};
    text += Blank() + Pick(ends);
    return text;
  }

 private:
  template <size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[Below(N)];
  }
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }

  std::string Blank() {
    const char* const blanks[] = {"", " ", " ", "\t", "\n", "  "};
    return Pick(blanks);
  }

  std::string Primary(int depth) {
    const char* const names[] = {"a", "b", "x1", "_y", "count", "p", "int", "sizeof", "while", "autox", "L"};
    const char* const values[] = {"0",   "07",   "08",   "1",   "10",  "10L", "10UL",  "0x1F",
                                  "0x",  "1.5",  "1e3",  ".5",  "'a'", "'\\n'", "''", "\"s\""};
    if (depth < 3 && Chance(12)) return "(" + Blank() + Expression(depth + 1) + Blank() + ")";
    return Chance(55) ? Pick(names) : Pick(values);
  }

  std::string Operand(int depth) {
    std::string text;
    const char* const prefixes[] = {"!", "~", "-", "+", "*", "&", "++", "--", "- -", "sizeof "};
    while (Chance(20)) text += std::string(Pick(prefixes)) + Blank();
    text += Primary(depth);
    while (Chance(25)) {
      switch (Below(6)) {
        case 0:
          text += "[" + Expression(depth + 1) + "]";
          break;
        case 1:
          text += Chance(30) ? "()" : "(" + Expression(depth + 1) + (Chance(30) ? ", " + Expression(depth + 1) : "") + ")";
          break;
        case 2:
          text += Blank() + "." + Blank() + (Chance(85) ? "m" : "5");
          break;
        case 3:
          text += "->" + std::string(Chance(85) ? "m" : "int");
          break;
        default:
          text += Chance(50) ? "++" : "--";
          break;
      }
    }
    return text;
  }

  std::string Expression(int depth) {
    const char* const binaries[] = {"||", "&&", "|", "^", "&", "==", "!=", "<", ">", "<=", ">=", "<<", ">>",
                                    "+",  "-",  "*", "/", "%", "<",  "==", "&", "+", "<", "!="};
    const char* const rarities[] = {"=", "+=", "<<=", "/=", ",", "?", ":", "/* c */", "$", "@", "#", "..."};
    std::string text = Operand(depth);
    const size_t more = depth > 2 ? Below(2) : Below(4);
    for (size_t i = 0; i < more; ++i) {
      text += Blank() + (Chance(6) ? Pick(rarities) : Pick(binaries)) + Blank();
      text += Operand(depth);
    }
    return text;
  }

  std::mt19937 random_;
};

TEST(TopComparisonScan, AgreesWithTheParserWhereverItAnswers) {
  TextMaker maker(20261215);
  int answered = 0;
  int comparisons = 0;
  constexpr int kTexts = 6000;
  for (int i = 0; i < kTexts; ++i) {
    const std::string text = maker.Make();
    const TopComparison scan = ScanTopComparison(text.c_str());
    if (scan == kUnknown) continue;
    ++answered;
    if (scan == kYes) ++comparisons;
    ASSERT_EQ(ParserAnswer(text), scan) << text;
  }
  // The generated texts reach the answered forms often enough to mean something.
  EXPECT_GT(answered, kTexts / 20);
  EXPECT_GT(comparisons, kTexts / 100);
}

}  // namespace

// The expression lexer: token numbers, patterns, the longest match without
// fallback, the recovery after an invalid token, escapes and line counting.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/expr/expr_test_support.h"

namespace {

TEST(ExprLexer, TokenNumbersAndNames) {
  struct Case {
    int number;
    const char* name;
  };
  const Case cases[] = {
      {0, "Invalid"},         {1, "Eof"},          {2, "LCURLYBRACE"},     {47, "POINTERTO"},
      {48, "PCCTS_AUTO"},     {80, "WAITFORDONE"}, {81, "OCTALINT"},       {83, "HEXADECIMALINT"},
      {84, "'"},              {85, "\""},          {86, "FLOATONE"},       {87, "FLOATTWO"},
      {88, "IDENTIFIER"},     {89, "/\\*"},        {90, "[\\t\\ ]+"},      {93, "#pragma ~[\\n]*"},
      {99, "STRING"},         {100, "\\n"},      {116, "CHARACTER"},     {131, "[\\n\\r]"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ExprTokenName(c.number), c.name) << c.number;
  EXPECT_EQ(kExprTokenCount, 133);
  EXPECT_STREQ(ExprTokenName(132), "~['\\n\\r\\]");
  EXPECT_STREQ(ExprTokenName(133), "?");
  EXPECT_STREQ(ExprTokenName(-1), "?");
}

TEST(ExprLexer, EveryPunctuatorAndKeywordIsItsOwnToken) {
  const char* punctuators[] = {"{",  "}",  "[",  "]",  "(",  ")",  ":",  ";",  ",",  "?",  "...", "=",
                               "*=", "/=", "%=", "+=", "-=", "<<=", ">>=", "&=", "^=", "|=", "||", "&&",
                               "|",  "^",  "&",  "==", "!=", "<",  ">",  "<=", ">=", "<<", ">>", "+",
                               "-",  "*",  "/",  "%",  "++", "--", "~",  "!",  ".",  "->"};
  int number = LCURLYBRACE;
  for (const char* text : punctuators) {
    auto tokens = LexAll(text);
    ASSERT_EQ(tokens.size(), 2u) << text;
    EXPECT_EQ(tokens[0].type, number) << text;
    EXPECT_EQ(tokens[0].text, text);
    ++number;
  }
  EXPECT_EQ(number, PCCTS_AUTO);
  const char* keywords[] = {"auto",   "break",    "case",     "char",   "const",  "continue",   "default",
                            "do",     "double",   "else",     "enum",   "extern", "float",      "for",
                            "goto",   "if",       "int",      "long",   "register", "return",   "short",
                            "signed", "sizeof",   "static",   "struct", "switch", "typedef",    "union",
                            "unsigned", "void",   "volatile", "while",  "waitfordone"};
  for (const char* word : keywords) {
    auto tokens = LexAll(word);
    EXPECT_EQ(tokens[0].type, number) << word;
    // A longer word is a name; so is a keyword's prefix.
    EXPECT_EQ(LexAll(std::string(word) + "x")[0].type, IDENTIFIER) << word;
    EXPECT_EQ(LexAll(std::string(word) + "_1")[0].type, IDENTIFIER) << word;
    ++number;
  }
  EXPECT_EQ(number, OCTALINT);
}

TEST(ExprLexer, TokenBoundaries) {
  struct Case {
    const char* text;
    const char* names;
  };
  const Case cases[] = {
      {"a+b*c", "IDENTIFIER PLUS IDENTIFIER STAR IDENTIFIER"},
      {"x->y ... a<<=b>>=c",
       "IDENTIFIER POINTERTO IDENTIFIER ELLIPSIS IDENTIFIER SHIFTLEFTEQUAL IDENTIFIER SHIFTRIGHTEQUAL IDENTIFIER"},
      {"a+++b", "IDENTIFIER PLUSPLUS PLUS IDENTIFIER"},
      {"a-->b", "IDENTIFIER MINUSMINUS GREATERTHAN IDENTIFIER"},
      {"a&&&b", "IDENTIFIER AND AMPERSAND IDENTIFIER"},
      {"x//y", "IDENTIFIER DIVIDE DIVIDE IDENTIFIER"},
      {"0x1fU", "HEXADECIMALINT"},
      {"0XABCdefL", "HEXADECIMALINT"},
      {"10UL", "DECIMALINT IDENTIFIER"},
      {"0", "OCTALINT"},
      {"0777u", "OCTALINT"},
      {"1.", "FLOATONE"},
      {".5", "FLOATONE"},
      {"1e5", "FLOATTWO"},
      {"2E-3f", "FLOATTWO"},
      {"1.e5L", "FLOATONE"},
      {"089.5", "FLOATONE"},
      {".e5", "DOT IDENTIFIER"},
      {"3.5u", "FLOATONE IDENTIFIER"},
      {"1.5e+2F", "FLOATONE"},
      {"shared protected root xmem costate", "IDENTIFIER IDENTIFIER IDENTIFIER IDENTIFIER IDENTIFIER"},
      {"_a1 A_", "IDENTIFIER IDENTIFIER"},
      {"a\t\v\f b", "IDENTIFIER IDENTIFIER"},
      {"/* * / */ x", "IDENTIFIER"},
      {"/* a /* b */ c */", "IDENTIFIER STAR DIVIDE"},
  };
  for (const Case& c : cases) EXPECT_EQ(LexNames(c.text), c.names) << c.text;
  auto tokens = LexAll("10UL 3.5u");
  EXPECT_EQ(tokens[0].text, "10U");
  EXPECT_EQ(tokens[1].text, "L");
  EXPECT_EQ(tokens[2].text, "3.5");
  EXPECT_EQ(tokens[3].text, "u");
}

// An invalid token is dropped with the character after it, and matching goes
// on in the same mode; a shorter valid prefix is not taken back.
TEST(ExprLexer, InvalidTokensAndRecovery) {
  struct Case {
    const char* text;
    const char* names;
    int invalid;
  };
  const Case cases[] = {
      {"a..b", "IDENTIFIER", 1},        {"1e%z", "IDENTIFIER", 1},    {"1e+ z", "IDENTIFIER", 1},
      {"1.5e!z", "IDENTIFIER", 1},      {"0x;z", "IDENTIFIER", 1},    {"08;z", "IDENTIFIER", 1},
      {"089 z", "IDENTIFIER", 1},       {"$a b", "IDENTIFIER", 1},    {"@a b", "IDENTIFIER", 1},
      {"`a b", "IDENTIFIER", 1},        {"\\a b", "IDENTIFIER", 1},   {"\x80" "a b", "IDENTIFIER", 1},
      {"\xff" "a b", "IDENTIFIER", 1},  {"\x01" "a b", "IDENTIFIER", 1},
      {"# pragma x\ny", "IDENTIFIER IDENTIFIER IDENTIFIER", 1},  // "# " and "p" go, "ragma" stays
      {"#x y", "IDENTIFIER", 1},
      {"#12 x y", "", 1},  // no line feed: the rest of the text is one invalid token
      // Inside a literal the text gathered so far goes too, the opening quote included.
      {"\"a\\x41\" b", "STRING IDENTIFIER", 1},
      {"\"\\e\" z", "STRING IDENTIFIER", 1},
      {"\"\\0x\" z", "", 1},  // no fallback to the octal escape; the quote goes with it
      {"'\\x41' z", "", 3},  // x goes with the backslash; 1 and z go after 4 and blank
  };
  for (const Case& c : cases) {
    int invalid = 0;
    LexAll(c.text, &invalid);
    EXPECT_EQ(LexNames(c.text), c.names) << c.text;
    EXPECT_EQ(invalid, c.invalid) << c.text;
  }
  EXPECT_EQ(LexAll("a..b")[0].text, "a");
  EXPECT_EQ(LexAll("#x y")[0].text, "y");
  EXPECT_EQ(LexAll("\"a\\x41\" b")[0].text, "41\"");
}

TEST(ExprLexer, StringEscapes) {
  auto tokens = LexAll("\"ab\\n\\0x41\\65\\0101c\"");
  ASSERT_EQ(tokens[0].type, STRING);
  EXPECT_EQ(tokens[0].text, "\"ab\nAAAc\"");
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"\"\\t\\v\\b\\r\\f\\a\"", "\"\t\v\b\r\f\a\""},
      {"\"\\\\\\?\\'\\\"\"", "\"\\?'\"\""},
      {"\"\\0X7e\\0377\\300\"", "\"~\xff,\""},  // decimal 300 keeps its low 8 bits
      {"\"\\08\"", "\""},  // the octal escape stops at 8; its 0 byte ends the visible text
      {"\"a\\0b\"", "\"a"},
  };
  for (const Case& c : cases) {
    auto lexed = LexAll(c.text);
    ASSERT_EQ(lexed[0].type, STRING) << c.text;
    EXPECT_EQ(lexed[0].text, std::string(c.value)) << c.text;
  }
}

TEST(ExprLexer, CharacterLiterals) {
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"'a'", "'a'"}, {"'\\101'", "'e'"}, {"'\\0101'", "'A'"}, {"'\\0x41'", "'A'"}, {"''", "''"}, {"'\\''", "'''"},
  };
  for (const Case& c : cases) {
    auto tokens = LexAll(c.text);
    ASSERT_EQ(tokens[0].type, CHARACTER) << c.text;
    EXPECT_EQ(tokens[0].text, c.value) << c.text;
  }
  // After 'a' only the closing quote may follow: b is invalid and takes the
  // quote with it, and the lexer waits for a quote, reporting what comes first.
  int invalid = 0;
  auto tokens = LexAll("'ab' x y'z", &invalid);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].type, CHARACTER);
  EXPECT_EQ(tokens[0].text, "'");
  EXPECT_EQ(tokens[1].type, IDENTIFIER);
  EXPECT_EQ(tokens[1].text, "z");
  EXPECT_EQ(invalid, 3);
}

TEST(ExprLexer, UnterminatedLiteralsEndAtEof) {
  for (const char* text : {"\"abc", "'a", "'", "/* abc", "\"a\\", "a /*"}) {
    auto tokens = LexAll(text);
    EXPECT_EQ(tokens.back().type, Eof) << text;
    EXPECT_LE(tokens.size(), 2u) << text;
  }
}

// End of input returns Eof in every mode and leaves the mode as it is; a
// reset goes back to mode 0 and line 1.
TEST(ExprLexer, ModesAtEndOfInput) {
  struct Case {
    const char* text;
    int mode;
  };
  const Case cases[] = {
      {"x", DLGLexer::START},        {"/* x", DLGLexer::COMMENT}, {"\"x", DLGLexer::STRING_TEXT},
      {"'", DLGLexer::CHAR_TEXT},    {"'x", DLGLexer::CHAR_CLOSE}, {"'ab", DLGLexer::CHAR_CLOSE},
      {"'x' y", DLGLexer::START},
  };
  for (const Case& c : cases) {
    StringParserBlackBox box;
    box.input().DLGStringReset(c.text);
    box.lexer().reset();
    int type = 0;
    for (int i = 0; i < 10 && type != Eof; ++i) type = ANTLRTokenPtr(box.lexer().getToken())->getType();
    EXPECT_EQ(type, Eof) << c.text;
    EXPECT_EQ(box.lexer().currentMode(), c.mode) << c.text;
    EXPECT_EQ(ANTLRTokenPtr(box.lexer().getToken())->getType(), Eof) << c.text;  // and again
    box.lexer().reset();
    EXPECT_EQ(box.lexer().currentMode(), DLGLexer::START);
    EXPECT_EQ(box.lexer().line(), 1);
  }
}

TEST(ExprLexer, UnknownModeIsCountedAndIgnored) {
  testing::internal::CaptureStderr();
  StringParserBlackBox box;
  box.lexer().mode(DLGLexer::CHAR_TEXT);
  box.lexer().mode(5);
  EXPECT_EQ(box.lexer().currentMode(), DLGLexer::CHAR_TEXT);
  EXPECT_EQ(box.lexer().lexErrCount, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ExprLexer, LineCounting) {
  struct Case {
    const char* text;
    int line;  // of the last token before Eof
  };
  const Case cases[] = {
      {"a\nb", 2},
      {"a\r\nb", 3},                   // CR and LF count one line each
      {"a\rb", 2},
      {"\"a\nb\" x", 2},               // a line feed inside a string
      {"'\n' x", 2},
      {"/* \n\n */ x", 3},
      {"#pragma anything\nx", 3},      // the pragma line counts, and its line feed again
      {"# 42 anything\nz", 42},
      {"#\t 7\n\nz", 8},
      {"a\n# 100\nz", 100},
      {"# 4294967297\nz", 1},          // the number wraps modulo 2^32
      {"# 2147483647\n\nz", INT_MIN},  // the counter wraps instead of overflowing
  };
  for (const Case& c : cases) {
    auto tokens = LexAll(c.text);
    ASSERT_GE(tokens.size(), 2u) << c.text;
    EXPECT_EQ(tokens[tokens.size() - 2].line, c.line) << c.text;
  }
}

TEST(ExprLexer, LongTokensAreCut) {
  std::string name(2500, 'n');
  auto tokens = LexAll(name + " x");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].text, name.substr(0, 1999));
  EXPECT_EQ(tokens[1].text, "x");
}

// An escape that completes when the text is already full must not write past
// the buffer; the text stays cut at 1999 characters.
TEST(ExprLexer, EscapeAtFullTextBuffer) {
  for (int fill = 1990; fill <= 2005; ++fill) {
    std::string text = "\"" + std::string(fill, 'a') + "\\n\\0101b\" z";
    auto tokens = LexAll(text);
    ASSERT_GE(tokens.size(), 2u) << fill;
    EXPECT_EQ(tokens[0].type, STRING) << fill;
    EXPECT_LE(tokens[0].text.size(), 1999u) << fill;
    EXPECT_EQ(tokens[0].text.substr(0, 3), "\"aa") << fill;
  }
}

}  // namespace

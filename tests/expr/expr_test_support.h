// Helpers of the expression lexer and parser tests.
#pragma once

#include <string>
#include <vector>

// GoogleTest's FAIL macro would clash with the parser base's FAIL member.
#pragma push_macro("FAIL")
#undef FAIL
#include "compcore/expr/expr_parser.h"
#pragma pop_macro("FAIL")

struct LexedToken {
  int type;
  std::string text;
  int line;
};

// All tokens of text up to and including Eof (at most 200), and the number of
// invalid tokens the lexer counted.
std::vector<LexedToken> LexAll(const std::string& text, int* invalidCount = nullptr);

// The token names of LexAll, separated by blanks, Eof left out.
std::string LexNames(const std::string& text);

// A tree written compactly: a node is its text, its children follow in
// brackets, siblings are separated by blanks. "x = y;" gives "=[x y] ;".
std::string TreeShape(const AST* node);

// Installs a fresh holder as gParserHolder for the lifetime of the object.
class ScopedParserHolder {
 public:
  ScopedParserHolder() : previous_(gParserHolder) { gParserHolder = &box_; }
  ~ScopedParserHolder() { gParserHolder = previous_; }
  StringParserBlackBox& box() { return box_; }

 private:
  StringParserBlackBox box_;
  StringParserBlackBox* previous_;
};

// Parses text with a fresh holder: the tree's shape, or "no tree".
std::string ParseShape(const std::string& text, int* syntaxErrors = nullptr);

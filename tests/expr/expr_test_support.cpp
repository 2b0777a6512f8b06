/*
 * Turns lexer and parser results into plain values and strings that tests can compare. Lexing runs
 * on a parser box local to the call, while parsing goes through a temporary global holder, and the
 * tree is rendered to text and then freed.
 */
#include "tests/expr/expr_test_support.h"

std::vector<LexedToken> LexAll(const std::string& text, int* invalidCount) {
  StringParserBlackBox box(text.c_str());
  box.input().DLGStringReset(text.c_str());
  box.lexer().reset();
  std::vector<LexedToken> tokens;
  // A text with 200 or more tokens before Eof comes back without an Eof entry.
  while (tokens.size() < 200) {
    ANTLRTokenPtr token = box.lexer().getToken();
    tokens.push_back({token->getType(), token->getText(), token->getLine()});
    if (token->getType() == Eof) break;
  }
  if (invalidCount != nullptr) *invalidCount = box.lexer().lexErrCount;
  return tokens;
}

std::string LexNames(const std::string& text) {
  std::string names;
  for (const LexedToken& token : LexAll(text)) {
    if (token.type == Eof) break;
    names += (names.empty() ? "" : " ") + std::string(ExprTokenName(token.type));
  }
  return names;
}

std::string TreeShape(const AST* node) {
  std::string shape;
  for (; node != nullptr; node = node->nextSibling()) {
    if (!shape.empty()) shape += ' ';
    shape += node->text();
    // Only children recurse; siblings loop, so a long flat list adds no stack depth.
    if (node->firstChild() != nullptr) shape += "[" + TreeShape(node->firstChild()) + "]";
  }
  return shape;
}

std::string ParseShape(const std::string& text, int* syntaxErrors) {
  ScopedParserHolder holder;
  AST* tree = ParseExpressionText(text.c_str());
  // Read before the null check, so a failed parse still reports its error count.
  if (syntaxErrors != nullptr) *syntaxErrors = holder.box().parser().syntaxErrors();
  if (tree == nullptr) return "no tree";
  std::string shape = TreeShape(tree);
  ExprTreeFree(tree);
  return shape;
}

// Fuzzes the expression lexer and parser: the input (up to its first zero
// byte) is lexed to the end and parsed twice, once with a holder that is
// reused across inputs and once with a fresh one; the trees must agree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compcore/expr/expr_parser.h"

namespace {

std::string Shape(const AST* node) {
  std::string shape;
  for (; node != nullptr; node = node->nextSibling()) {
    shape += std::to_string(node->type());
    shape += node->text();
    if (node->parent() != nullptr && node->parent()->firstChild() == nullptr) __builtin_trap();
    if (node->firstChild() != nullptr) shape += "[" + Shape(node->firstChild()) + "]";
  }
  return shape;
}

std::string ParseWith(StringParserBlackBox* holder, const char* text) {
  StringParserBlackBox* previous = gParserHolder;
  gParserHolder = holder;
  AST* tree = ParseExpressionText(text);
  gParserHolder = previous;
  std::string shape = tree == nullptr ? "none" : Shape(tree);
  ExprTreeFree(tree);
  return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));

  {
    StringParserBlackBox lexing(text.c_str());
    lexing.input().DLGStringReset(text.c_str());
    lexing.lexer().reset();
    for (size_t i = 0; i <= text.size() + 1; ++i) {
      ANTLRTokenPtr token = lexing.lexer().getToken();
      if (token->getType() < 0 || token->getType() >= kExprTokenCount) __builtin_trap();
      if (token->getType() == Eof) break;
    }
  }

  // Trial parses are slow under the sanitizers (each failed trial unwinds with
  // a long jump); a smaller budget keeps every input fast.
  constexpr long kBudget = 3000;
  static StringParserBlackBox reused;
  reused.parser().setTokenBudget(kBudget);
  StringParserBlackBox fresh;
  fresh.parser().setTokenBudget(kBudget);
  if (ParseWith(&reused, text.c_str()) != ParseWith(&fresh, text.c_str())) __builtin_trap();
  return 0;
}

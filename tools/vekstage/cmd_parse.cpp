// vekstage parse FILE: lexes and parses each expression of a file and prints
// its token stream and its syntax tree, or "no tree" with the error counts.
// Expressions are separated by lines that hold only "%%"; the lines between
// two separators, joined by line feeds, are one expression text. A token is
// printed as LINE:NAME TEXT, a tree node as NAME TEXT indented under its parent.
#include <cstdio>
#include <string>
#include <vector>

#include "compcore/expr/expr_parser.h"
#include "tools/vekstage/stage_command.h"

namespace {

struct Expression {
  int firstLine;
  std::string text;
};

std::vector<Expression> SplitExpressions(const std::string& contents) {
  std::vector<Expression> result;
  Expression current{1, ""};
  bool open = false;
  size_t start = 0;
  int number = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    ++number;
    start = end + 1;
    if (line == "%%") {
      if (open) result.push_back(current);
      current = Expression{number + 1, ""};
      open = false;
      continue;
    }
    if (open) current.text += '\n';
    current.text += line;
    open = true;
  }
  if (open) result.push_back(current);
  return result;
}

// Shows a token text with every byte outside printable ASCII, and the
// backslash, as \xHH.
std::string Quote(const char* text) {
  std::string shown;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p < 0x20 || *p >= 0x7F || *p == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", *p);
      shown += hex;
    } else {
      shown += static_cast<char>(*p);
    }
  }
  return shown;
}

void PrintTokens(const std::string& text) {
  StringParserBlackBox box(text.c_str());
  // The holder's parser already read two tokens; lex the text again alone.
  box.input().DLGStringReset(text.c_str());
  box.lexer().reset();
  std::printf("tokens:\n");
  for (;;) {
    ANTLRTokenPtr token = box.lexer().getToken();
    std::printf("  %d:%s %s\n", token->getLine(), ExprTokenName(token->getType()), Quote(token->getText()).c_str());
    if (token->getType() == Eof) break;
  }
  std::printf("invalid tokens: %d\n", box.lexer().lexErrCount);
}

void PrintTree(const AST* node, int depth) {
  for (; node != nullptr; node = node->nextSibling()) {
    std::printf("  %*s%s %s\n", depth * 2, "", ExprTokenName(node->type()), Quote(node->text()).c_str());
    PrintTree(node->firstChild(), depth + 1);
  }
}

int RunParse(StageArgs& args) {
  if (!args.NoUnknownOptions("parse")) return kStageUsage;
  if (args.operands().size() != 1) {
    std::fprintf(stderr, "vekstage parse: give one file\n");
    return kStageUsage;
  }
  std::string contents;
  if (int rc = ReadStageFile(args.operands()[0], &contents); rc != kStageOk) return rc;
  int index = 0;
  for (const Expression& expression : SplitExpressions(contents)) {
    std::printf("== expression %d (line %d)\n", ++index, expression.firstLine);
    PrintTokens(expression.text);
    StringParserBlackBox box;
    StringParserBlackBox* previous = gParserHolder;
    gParserHolder = &box;
    AST* tree = ParseExpressionText(expression.text.c_str());
    gParserHolder = previous;
    if (tree == nullptr) {
      std::printf("no tree: %d syntax error(s)\n", box.parser().syntaxErrors());
      continue;
    }
    std::printf("tree:\n");
    PrintTree(tree, 0);
    ExprTreeFree(tree);
  }
  return kStageOk;
}

}  // namespace

VEK_STAGE_COMMAND("parse", "FILE", "print the tokens and syntax tree of each expression in a file", RunParse);

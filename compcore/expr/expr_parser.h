// The expression parser frame: the holder of one lexer, token buffer and
// parser, and the parse entry that turns an expression text into a syntax tree.
#pragma once

#include "compcore/expr/expr_ast.h"
#include "compcore/expr/expr_limits.h"
// The generated lexer and parser classes.
#include "CParser.h"
#include "DLGLexer.h"
// The run time's token buffer.
#include "ATokenBuffer.h"

// The token buffer between lexer and parser. Its reset drops lookahead that
// an earlier parse buffered but never read, so a new parse starts clean.
// While a trial parse holds a mark the buffer grows; it doubles instead of
// growing by a fixed chunk, so a long trial stays linear.
class CTokenBuffer : public ANTLRTokenBuffer {
 public:
  explicit CTokenBuffer(ANTLRTokenStream* input);
  _ANTLRTokenPtr getToken() override;
  _ANTLRTokenPtr bufferedToken(int i) override;
  // Also forgets marks left by a parse that was abandoned inside a trial.
  void reset();
  void panic(const char* message) override;
  int printMessage(FILE*, const char*, ...) override { return 0; }
  // True when tokens are buffered that the parser has not read yet.
  bool hasUnreadTokens() const { return tp <= last; }
};

// One lexer, its string input and token prototype, a token buffer and a parser.
class StringParserBlackBox {
 public:
  explicit StringParserBlackBox(const char* text = "");
  ~StringParserBlackBox();
  StringParserBlackBox(const StringParserBlackBox&) = delete;
  StringParserBlackBox& operator=(const StringParserBlackBox&) = delete;

  DLGStringInput& input() { return input_; }
  DLGLexer& lexer() { return lexer_; }
  CTokenBuffer& tokens() { return tokens_; }
  CParser& parser() { return parser_; }

 private:
  DLGStringInput input_;
  ANTLRCommonToken prototype_;  // the lexer makes its tokens from this one
  DLGLexer lexer_;
  CTokenBuffer tokens_;
  CParser parser_;
};

// The holder in use; the expression compiler installs one around each parse.
extern StringParserBlackBox* gParserHolder;

// Forgets the holder in use (the caller owns it).
void ExprParserReset();

// Parses the NUL-terminated text with the holder of gParserHolder. Returns the
// root of the syntax tree (mark 1, parent and previous links set), or nullptr
// when the text has a syntax error or no holder is installed. The caller owns
// the tree and frees it with ExprTreeFree.
AST* ParseExpressionText(const char* text);

// Frees a tree returned by ParseExpressionText (nullptr is allowed).
void ExprTreeFree(AST* root);

// True for a node of the six comparison kinds (==, !=, <, >, <=, >=).
bool IsComparisonNode(const AST* node);

// The text of a token number ("Invalid" ... ), or "?" outside the table.
const char* ExprTokenName(int type);
inline constexpr int kExprTokenCount = 133;

/*
 * Reads a node's kind, text and line through its token, which must therefore not be null.
 */
#include "compcore/expr/expr_ast.h"

AST::AST(ANTLRTokenPtr token, u8 mark) : mark(mark), token_(token) {}

AST::~AST() = default;

int AST::type() const { return token_->getType(); }

const char* AST::text() const { return token_->getText(); }

int AST::line() const { return token_->getLine(); }

void AST::panic(const char*) { throw ExprParserPanic{}; }

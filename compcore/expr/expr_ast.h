// AST: the syntax-tree node of the expression parser. Each node refers to the
// token it was made from (its kind and text) and carries a one-byte mark.
#pragma once

// The generated token numbers must precede the run time's token headers.
#include "tokens.h"
// The run time's headers follow.
#include "ASTBase.h"
#include "ATokPtr.h"
#include "AToken.h"
#include "platform/types.h"

// Thrown where the parser's run time would print a message and end the
// process; the parse entry catches it and yields no tree.
struct ExprParserPanic {};

class AST : public ASTDoublyLinkedBase {
 public:
  explicit AST(ANTLRTokenPtr token, u8 mark = 0);
  ~AST() override;
  AST(const AST&) = delete;
  AST& operator=(const AST&) = delete;

  int type() const;          // the token number
  int type() override { return static_cast<const AST*>(this)->type(); }
  const char* text() const;  // the token text
  int line() const;          // the line the token was completed on

  AST* firstChild() const { return static_cast<AST*>(_down); }
  AST* nextSibling() const { return static_cast<AST*>(_right); }
  AST* previousSibling() const { return static_cast<AST*>(_left); }
  AST* parent() const { return static_cast<AST*>(_up); }

  u8 mark;

  void preorder_action(void* = nullptr) override {}
  void panic(const char* message) override;
  int printMessage(FILE*, const char*, ...) override { return 0; }

 private:
  ANTLRTokenPtr token_;
};

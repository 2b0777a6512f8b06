// The precedence levels of the expression compiler, shared by its files.
#pragma once

#include "codegen/operand.h"
#include "frontend/nesting_limit.h"
#include "platform/types.h"
#include "resources/message_names.h"

// Nested levels of the expression compiler allowed in one expression (a
// parenthesis or subscript takes three): each recurses through every
// precedence level, so deeper text would exhaust the host's stack.
inline constexpr int kMaxExpressionNesting = 1024;
extern int gExpressionNesting;

// One level of recursion of the expression compiler (an assignment, a
// conditional expression, a unary operand): too deep a nesting ends the compile with a
// fatal error before the host's stack runs out.
class ExpressionNesting {
 public:
  ExpressionNesting() : level_(gExpressionNesting, kMaxExpressionNesting, kMsgExpressionTooDeep) {}

 private:
  NestingLimit level_;
};

// One assignment expression (conditional level, then an assignment).
object* CompileAssignmentExpr(object* d);
// Assignment expressions separated by ','; the last one's value remains.
object* CompileCommaList(object* d);
// The conditional operator and the levels below it.
object* CompileConditionalExpr(object* d);
object* CompileUnary(object* d);
// The right side of an assignment whose left side is compiled; op is empty
// for '=', else the operator of a compound assignment ("+", "<<" ...).
void CompileAssignment(object* lhs, const char* op);

// True when the operand designates storage, else message 458.
bool CheckAddressable(object* d);
// Compile assignments for their value (1) or as a statement (0).
extern i16 gWantValue;

// Applies op to d and a constant of d's class (char or int).
void ApplyIntConstant(const char* op, object* d, i32 value);
// Applies a binary operator; records whether it was a comparison at the
// top level of the expression.
void ApplyOperator(const char* op, object* left, object* right);
// Something other than a comparison was the last operation.
void NoteOtherOperation();

// An intrinsic named by name (read already) with its arguments at the
// cursor: true when it was compiled into d; false when the name is not an
// intrinsic here (no prototype, a local name, no '(' after it).
bool CompileIntrinsicCall(object* d, const char* name);

// Literals at the cursor: true with the constant or string operand.
bool ParseNumericLiteral(object* d);
bool ParseCharacterLiteral(object* d);
bool ParseStringLiteral(object* d);

// Nesting of parentheses in the expression being compiled.
extern i16 gParenDepth;
extern u8 gLastTopComparison;
// The statement is a lone post-increment or post-decrement of a name.
extern i16 gIncrementStatement;

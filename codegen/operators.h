// Binary operators over two operand descriptors. An operator object is built
// over the left and right operand, applies one operator (first at compile
// time: type checks, folding of two constants, identities, scaling of pointer
// arithmetic; then, when code is needed, as target code) and completes the
// operator when it is destroyed. The result is left in the left operand.
#pragma once

#include "codegen/operand.h"
#include "platform/types.h"

// States of an operator object.
enum : i32 {
  kOpInvalidTypes = 0,      // the operand types do not suit the operator
  kOpDivideByZero = 1,      // division or remainder by a constant zero
  kOpDone = 2,              // complete
  kOpCodeNeeded = 3,        // target code is to be emitted
  kOpLeftConverted = 4,     // the result is the left converted to the result type
  kOpAddressFolded = 5,     // pointer arithmetic folded into the address
  kOpElementSizeZero = 6,   // pointer arithmetic on an element of size 0
};

// Placing modes of an operand before target code.
enum : int {
  kPlaceAsIs = 0,     // left where it is; a constant only converted
  kPlacePrimary = 1,  // in the primary register
  kPlaceDE = 2,       // in DE
  kPlacePushed = 3,   // pushed on the target stack
  kPlaceCharInA = 4,  // in the primary register, a char in A
  kPlaceAddress = 5,  // its address in HL
};
// What to do when placing leaves the operands the other way round.
enum : int { kSwapNone = 0, kSwapRestore = 1, kSwapNote = 2 };

class ExpressionHandling {
 public:
  ExpressionHandling(object* left, object* right);
  ExpressionHandling(const ExpressionHandling&) = delete;
  ExpressionHandling& operator=(const ExpressionHandling&) = delete;
  // Completes the operator. A watch compile's diagnostic leaves it as an
  // exception, unless another one is already on its way (then the first one
  // stands).
  virtual ~ExpressionHandling() noexcept(false);

  // Operand checks; each answers whether the state is still kOpDone.
  bool ResolveResultType();
  void WarnFunctionPointerOperand();
  void WarnPointerOperand();
  bool CheckAddOperands();
  bool CheckSubtractOperands();
  bool CheckMultiplyOperands();
  bool CheckBitwiseOperands();
  bool PrepareComparison();

  // Folds two constants with the operator text; false when either is not
  // a constant.
  bool FoldIfConstant(object* l, object* r, const char* text);
  void PlaceOperand(object* o, int mode, i32 type);
  void PlaceOperands(int leftMode, int rightMode, int swapMode);
  void SwapOperands();

  object* left;
  object* right;
  i32 resultType = 0;
  i32 state = kOpDone;
  u8 copyBack = 0;
  u8 swapped = 0;
  u8 reversed = 0;
  u8 pointerDifference = 0;
  u8 comparison = 0;
  const char* text = "";  // the operator being applied

 private:
  const int pendingAtStart_;  // exceptions in flight when the operator began
  void FoldConstants(object* l, const object* r, const char* text, int kind);
};

// The compile-time part of every operator.
class IMDExpressionHandling : public ExpressionHandling {
 public:
  IMDExpressionHandling(object* left, object* right);

  void ApplyOperator(const char* operatorText);
  virtual void Add();
  virtual void Subtract();
  virtual void Multiply();
  virtual void Divide();
  virtual void Remainder();
  virtual void ShiftLeft();
  virtual void ShiftRight();
  virtual void Equal();
  virtual void NotEqual();
  virtual void Less();
  virtual void LessEqual();
  virtual void Greater();
  virtual void GreaterEqual();
  virtual void Or();
  virtual void Xor();
  virtual void And();

  bool IsDivisorZero(const object* o);
  void ScalePointerOffset(char sign);
  void DividePointerDifference();
  void ReportInvalidOperatorType();

  object savedOperand;  // the left pointer of a pointer difference

 private:
  bool FoldSlot();
  void ExchangeConstantLeft();
};

// Every operator: the compile-time part, then target code when needed.
class TargetExpressionHandling : public IMDExpressionHandling {
 public:
  using IMDExpressionHandling::IMDExpressionHandling;

  void Add() override;
  void Subtract() override;
  void Multiply() override;
  void Divide() override;
  void Remainder() override;
  void ShiftLeft() override;
  void ShiftRight() override;
  void Equal() override;
  void NotEqual() override;
  void Less() override;
  void LessEqual() override;
  void Greater() override;
  void GreaterEqual() override;
  void Or() override;
  void Xor() override;
  void And() override;

 private:
  // The code of | and &: the Quendle's 16-bit line, else the routines.
  void AndOrCode(const char* quendleLine, const char* intRoutine, const char* longRoutine);

  bool TryIncrement();
  bool TryDecrement();
  bool EmitIncDec(i32 n);
  void CallRuntime(const char* name);

 private:
  bool CodeNeeded();
  i32 CodeType() const;
  void MultiplyByConstant();
  bool ShiftByConstant(bool left);
  void CompareSigned(char op, char second);
  void CompareUnsigned(char op, char second);
  void CompareWithRoutine(char op, char second);
  void EndComparison(i16 carrySense);
};

bool IsPowerOfTwo(u32 v);

// Applies a binary operator to two operands; the result is in the left.
void ApplyTargetOperator(const char* operatorText, object* left, object* right);
bool CanFoldOperator(const char* operatorText, const object* left, const object* right);
// Message 399 for a void value.
object* CheckNotVoid(object* operand);

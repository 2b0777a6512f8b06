// The expression compiler: C expressions at the source cursor become code
// and an operand descriptor while they are read. Each precedence level reads
// its operators from the text and hands the two operand descriptors to the
// code generator's operators; assignment checks the two types and stores.
#pragma once

#include <string>

#include "codegen/operand.h"
#include "frontend/type_compare.h"  // CompareTypes, gCfgTcptr
#include "platform/types.h"

// Installs the expression compiler and the constant evaluator of the front
// end services (both answered by this compiler).
void InstallExpressionCompiler();

// Reports the outcome of CompareTypes (436, 437, 438, 519 or nothing).
void ReportTypeMismatch(i16 code, const object* destination, const object* source);
// The operand's type as C text ("int*", "char[]", "int(*)()", "struct q").
std::string DescribeType(const object* o);

// A structure value returned by the function being compiled is copied into
// the slot its caller reserved (a frame operand at slotOffset); a value of
// another size is message 439.
void CopyStructureResult(object* value, i32 returnType, i16 slotOffset);

// One assignment expression at the cursor whose value is wanted (an
// initialiser, a constant), compiled into d without a tree.
object* CompileValueExpression(object* d);

// The value of the constant expression at the cursor (message 427 and 0
// when it is not constant); 16 bits when isInt.
i32 EvalConstantExpression(bool isInt);

// The last expression compiled was an assignment.
extern i16 gLastWasAssignment;
// Type of the last constant evaluated.
extern i32 gConstType;

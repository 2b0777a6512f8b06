// Constant expressions of directive lines: C numbers and operators, read
// until the text no longer continues an expression.
#pragma once

#include "platform/types.h"

// Evaluates a constant expression at *text and moves *text behind it. False
// (nothing consumed) when no constant stands there.
bool ReadDirectiveConstant(const char** text, i64* value);

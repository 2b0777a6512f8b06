// The value of an initialiser or xdata item as the expression compiler
// leaves it: a constant, an address of a static object or function, a string
// literal, or a value only the running program knows.
#pragma once

#include "frontend/front_end_parts.h"

struct object;

// Compiles the expression at the cursor (up to ',', ';' or '}') and sorts
// its operand.
InitValue CompileInitializerOperand();

// Sorts a compiled operand.
InitValue ClassifyInitializerOperand(const object& d);

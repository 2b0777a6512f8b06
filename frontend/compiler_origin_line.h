// The origin directive parser's line as the compiler reads it: the source
// cursor over the logical line, macro expansion, the identifier reader, the
// constant evaluator of directive operands and the reports at the cursor.
#pragma once

#include "image/origin_line.h"

OriginLine& CompilerOriginLine();

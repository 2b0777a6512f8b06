// Recovery from an error inside a statement that ends with ';': the rest of
// the statement is passed over, so that one fault gives one error and the
// compile goes on with the next statement.
#pragma once

#include "platform/types.h"

// Passes over the rest of a faulty statement that started on startLine: up to
// and with its ';' outside brackets, or up to a brace outside brackets or the
// end of the line. When the cursor has moved on to the start of a later line
// (the ';' was missing at the end of the statement's line) it stays there.
// The cursor always moves when it has not left the statement's start.
void SkipRestOfStatement(u16 startLine, const char* start);

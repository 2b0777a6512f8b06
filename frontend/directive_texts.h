// Directives whose operand is a text: #use with a library name, #error and
// its kin, and the refused #include.
#pragma once

#include "platform/types.h"

// Reads the library name of a #use (quoted or up to a blank, after macro
// expansion) and opens the library's headers.
void ReadUseDirective();
// Reports the rest of the line: 0 error, 1 serious warning, 2 trivial warning,
// 3 fatal error.
void ReportMessageDirective(i16 kind);
// Error 2128 at the cursor.
void RefuseInclude();

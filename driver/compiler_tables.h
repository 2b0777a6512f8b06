// Allocation and per-compile reset of the compiler's tables. The tables are
// sized from the symbol capacity once a run; global symbols, global tags and
// the file-name list survive from a BIOS compile into the program compile.
#pragma once

#include "platform/types.h"

// First allocation (once a run), then the session reset of one compile
// (ResetCompileSession; a BIOS compile also resets the build's state), before
// every compile.
int InitCompilerTables();
// The reset between the passes of one compile.
void ResetCompilerPass();
// The shared tail of both resets: error counts, expansion state.
void CompilerStateReset();
// Forgets the allocation so the next InitCompilerTables allocates again (tests, teardown).
void FreeCompilerTables();
// True once the tables exist.
bool CompilerTablesMade();

// #precompile: library functions compiled at the directive (in the BIOS, so
// that every program finds them there), and what the mode it starts does to
// the function definitions that follow.
#pragma once

#include "platform/types.h"

struct SymbolEntry;

// The comma-separated list after "#precompile" (the cursor after the word):
// each declared function is marked precompiled, placed in extended memory
// unless it is a root function, and referenced, so that automatic linking
// compiles its module; the mode stays on to the end of the unit. The rest of
// the line is discarded.
void HandlePrecompileDirective();

// A function definition in #precompile mode, before its symbol is declared
// (existing: its earlier declaration, or null): a debug function that is
// precompiled already is warned about, the placement becomes xmem unless it
// is root, and debug code is off. Returns the placement in force.
i32 BeginPrecompiledFunction(const char* name, const SymbolEntry* existing, i32 placement);
// Marks the declared function precompiled with its placement.
void MarkPrecompiled(SymbolEntry* function, i32 placement);

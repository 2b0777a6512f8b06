// Pieces shared by the statement compilers: required characters, the loop
// and switch contexts of break and continue, and the jumps patched at a
// statement's end.
#pragma once

#include <vector>

#include "codegen/branch_emit.h"
#include "frontend/statements.h"
#include "support/addr24.h"

// Skips blanks; true when c stands at the cursor.
bool AtChar(char c);
// Requires c at the cursor (message 2051 otherwise).
void ExpectChar(char c);
// Patches the jumps from index `from` on to target and drops them.
void PatchAll(std::vector<JumpRecord>* jumps, size_t from, ADDR24 target);
// A jump (0xC3) whose target comes later.
JumpRecord ForwardJump();
void PushLoopContext(LoopContext context);
// Pops the context pushed at depth (none when the push was refused).
void PopLoopContext(size_t depth);
// A for loop's '(' and initialisation up to its ';' (an empty one is the ';').
void CompileForInitialisation();

// A for loop that tests its condition at the bottom (functions without the
// step bit): the "for" keyword has been read. It compiles the text of its
// head twice, so it needs an input that can go back (not a generated line).
bool CanCompileBottomTestFor();
void CompileBottomTestFor();

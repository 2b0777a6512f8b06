// Conditional compilation: #ifdef, #ifndef, #if, #else, #elif and #endif.
#pragma once

#include <vector>

#include "platform/types.h"

// One byte per open conditional: 1 while its current branch is active.
extern std::vector<u8> gConditionalStack;
// Per level: one of its branches has been active.
extern std::vector<u8> gConditionalTaken;

// Reads logical lines until one belongs to the compile (or the input ends);
// the cursor then stands at its start.
void ProcessConditional();
void ResetConditionals();

// Conditional compilation: #ifdef, #ifndef, #if, #else, #elif and #endif.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

// One byte per open conditional: 1 while its current branch is active.
extern std::vector<u8> gConditionalStack;
// Per level: one of its branches has been active.
extern std::vector<u8> gConditionalTaken;
// Per level: where its opening directive stands.
struct ConditionalOpening {
  u16 line;
  u16 column;
};
extern std::vector<ConditionalOpening> gConditionalOpenings;

// Reads logical lines until one belongs to the compile (or the input ends);
// the cursor then stands at its start.
void ProcessConditional();
void ResetConditionals();

// The levels a source of lines opens lie above the ones open when it began:
// the program's above none, a library's headers or bodies above those of the
// text that brought them in. A source sets its base as it begins (the old
// one is its to put back as it ends).
size_t ConditionalSourceBase();
void SetConditionalSourceBase(size_t base);
size_t ConditionalDepth();
// A source, or a part of it, has been read: each conditional it left open is
// an error at its opening directive, in the current file, and is closed.
void CloseSourceConditionals();

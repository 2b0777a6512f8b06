// The sections that may stand between a function's local declarations and its
// body: "#GLOBAL_INIT" and "segchain NAME" statements, each compiled as a
// fragment of its function chain that runs at start-up (no stack variables, no
// debug code), and a cofunction's everytime and abandon blocks.
#pragma once

// Compiles the sections in any order and number; the body follows.
void CompileFunctionSections(bool cofunction);

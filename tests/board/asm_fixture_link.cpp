// The assembly session of the code generator's tests, shared with the board's
// tests to build their programs.
#include "tests/codegen/asm_fixture.cpp"

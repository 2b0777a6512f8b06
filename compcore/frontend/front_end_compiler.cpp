/*
 * Adapts the global identifier reader and register table to the front-end interface, returning a
 * name's length or a yes/no answer.
 */
#include "compcore/frontend/front_end_compiler.h"

#include <cstring>

#include "compcore/input/read_identifier.h"
#include "isa/asm_tables.h"

int CompilerFrontEnd::ReadIdentifier(char* name) {
  if (::ReadIdentifier(name, 0) == 0) return 0;
  return static_cast<int>(std::strlen(name));
}

// Index 0 is a register as well, so only a negative result means no.
int CompilerFrontEnd::LookupRegisterName(const char* name) { return ::LookupRegisterName(name) >= 0 ? 1 : 0; }

// The disassembler's services answered by the compiler: the bank of the
// current origin, the address directory of extended memory, and the global
// symbol table. ResetDisassembler installs them.
#pragma once

#include "debug/disasm.h"

DisasmServices CompilerDisasmServices();

// The name of the first global symbol (in declaration order) whose address is
// the given one, or nullptr. Symbols without an address never match.
const char* FirstGlobalSymbolAt(ADDR24 address);

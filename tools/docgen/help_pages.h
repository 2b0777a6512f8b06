// The help pages made from the program's own data, written as Markdown.
#pragma once

#include <string>

#include "isa/cpu_kind.h"

// Every function that the libraries of the library directory describe, with
// its description block as the function lookup shows it, one section a
// function under an anchor of its name. programDir holds the library directory
// file Lib.dir. Empty when the index cannot be read (the reason is reported).
std::string FunctionPage(const std::string& programDir);

// The desktop program's menu commands, menu by menu, with their keys and numbers.
std::string CommandPage();

// The instructions of a processor as the disassembler reads them: per mnemonic
// (an anchor of its name) each form with its bytes and clock cycles.
std::string InstructionPage(CpuKind cpu);

// Programs for the board's tests: assembled at 00:1000 by the code
// generator's assembly session, with the hook table that names their hooks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "isa/cpu_kind.h"
#include "platform/types.h"

struct Program {
  std::vector<u8> code;
  std::map<std::string, u16> labels;
  u16 operator[](const std::string& name) const { return labels.at(name); }
};

// Assembles the lines and looks the names up.
Program Assemble(CpuKind cpu, const std::vector<std::string>& lines, const std::vector<std::string>& names);
// The hook table naming the labels putc, getc, xexit, watch and tick, and the
// entry tickPeriod, where the program has them.
std::vector<u8> HookTable(const Program& program);
// The boot jump at 0 to the program.
inline const std::vector<u8> kBootJump = {0xC3, 0x00, 0x10};

// A processor with code loaded in root memory, run up to the rst 28h that
// ends every test program.
#pragma once

#include <initializer_list>
#include <vector>

#include "sim/cpu.h"

inline constexpr u16 kCodeAt = 0x0100;
inline constexpr u16 kStackTop = 0xD000;

struct Machine {
  SimCpu cpu;
  explicit Machine(CpuKind kind) : cpu(kind) { cpu.regs().sp = kStackTop; }

  void Load(u16 logical, const std::vector<u8>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) cpu.WriteLogical(static_cast<u16>(logical + i), bytes[i]);
  }
  // Runs the code followed by rst 28h; returns the reason it stopped.
  SimStop Run(std::vector<u8> code, u64 maxCycles = 1'000'000) {
    code.push_back(0xEF);
    Load(kCodeAt, code);
    cpu.regs().pc = kCodeAt;
    return cpu.Run(maxCycles);
  }
  SimRegisters& r() { return cpu.regs(); }
  u8 mem(u16 logical) const { return cpu.ReadLogical(logical); }
  u16 word(u16 logical) const { return cpu.ReadLogicalWord(logical); }
};

inline const char* KindName(CpuKind kind) { return CpuKindName(kind); }

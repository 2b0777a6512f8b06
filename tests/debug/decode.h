// Decodes bytes for one processor kind with a clean decoder.
#pragma once

#include <string>
#include <vector>

#include "debug/disasm.h"

using Cpu = CpuKind;

struct Decoded {
  std::string text;
  i16 length = 0;
  bool passOver = false;
};

inline void SelectCpu(Cpu cpu) {
  gTargetCpuKind = cpu;
  SelectDisasmTables();
  SelectLengthTables();
  gConditionNames = ConditionNamesFor(cpu);
}

inline Decoded Decode(Cpu cpu, const std::vector<u8>& bytes, ADDR24 at = 0x1000) {
  SelectCpu(cpu);
  Decoded d;
  char text[kDisasmTextSize];
  d.passOver = DisassembleInstruction(at, bytes.data(), bytes.size(), &d.length, text, sizeof text);
  d.text = text;
  return d;
}

// The text as the decoder writes it: the mnemonic padded to 6 characters.
inline std::string Text(const std::string& mnemonic, const std::string& operands) {
  std::string t = mnemonic;
  t.resize(6, ' ');
  return t + operands;
}

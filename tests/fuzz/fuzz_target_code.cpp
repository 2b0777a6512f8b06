// Decodes and runs arbitrary target code on both processors: the decoder
// must stay inside the bytes it is given, the emulator must stop by itself.
#include <cstddef>
#include <cstdint>

#include "debug/disasm.h"
#include "debug/disasm_line.h"
#include "sim/cpu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SimCpu* cpus[2] = {new SimCpu(CpuKind::Z180), new SimCpu(CpuKind::Quendle)};
  for (int kind = 0; kind < 2; ++kind) {
    gTargetCpuKind = kind == 0 ? CpuKind::Z180 : CpuKind::Quendle;
    SelectDisasmTables();
    SelectLengthTables();
    size_t offset = 0;
    while (offset < size) {
      char text[kDisasmTextSize];
      i16 length = 0;
      DisassembleInstruction(static_cast<ADDR24>(offset), data + offset, size - offset, &length, text, sizeof text);
      u8 shown[4] = {};
      for (size_t i = 0; i < 4 && offset + i < size; ++i) shown[i] = data[offset + i];
      i16 cycles = 0;
      FormatDisassemblyLineText(static_cast<ADDR24>(offset), shown, length, text, &cycles);
      offset += length > 0 ? static_cast<size_t>(length) : 1;
    }
    SimCpu& cpu = *cpus[kind];
    cpu.Reset();
    for (size_t i = 0; i < size && i < 0x10000; ++i) cpu.WriteLogical(static_cast<u16>(i), data[i]);
    cpu.Run(4000);
  }
  ResetDisassembler();
  return 0;
}

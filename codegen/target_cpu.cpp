#include "codegen/target_cpu.h"

#include "compcore/input/macro_table.h"
#include "isa/asm_tables.h"
#include "isa/decode_tables.h"

void SetTargetCpu(CpuKind kind) {
  gTargetCpuKind = kind;
  DefineTargetCpuMacro();
  SelectInstructionSet();
  SelectDisasmTables();
  SelectLengthTables();
}

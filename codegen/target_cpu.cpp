/*
 * Switches the compiler's shared state to one processor; the kind is stored before the calls
 * below, which take no argument to learn it from.
 */
#include "codegen/target_cpu.h"

#include "codegen/memory_config.h"
#include "compcore/input/macro_table.h"
#include "asm/asm_tables.h"
#include "isa/decode_tables.h"

void SetTargetCpu(CpuKind kind) {
  gTargetCpuKind = kind;
  gMemoryConfiguration = kind == CpuKind::Quendle ? static_cast<MemoryConfiguration*>(&gQNKMemoryConfiguration)
                                                  : &gZ180MemoryConfiguration;
  DefineTargetCpuMacro();
  SelectInstructionSet();
  SelectDisasmTables();
  SelectLengthTables();
}

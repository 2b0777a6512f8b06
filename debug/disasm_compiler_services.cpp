/*
 * Finds a symbol by walking the global table from its start, and bundles that lookup with the
 * image's address functions.
 */
#include "debug/disasm_compiler_services.h"

#include "compcore/symbols/symbol_table.h"
#include "image/memory_map.h"

const char* FirstGlobalSymbolAt(ADDR24 address) {
  for (const auto& entry : gGlobalSymTable.entries) {
    // Logical 0 counts as no address, whatever the bank.
    if (Addr24Logical(entry->address) == 0) continue;
    if (Addr24Equal(entry->address, address)) return entry->name;
  }
  return nullptr;
}

DisasmServices CompilerDisasmServices() {
  return DisasmServices{Addr24InCurrentOrigin, RemapXmemAddress, FirstGlobalSymbolAt};
}

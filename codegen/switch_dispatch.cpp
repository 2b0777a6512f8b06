/*
 * Emits the call of the run-time switch routine with its case table straight behind it, the rows
 * in the order of the list.
 */
#include "codegen/switch_dispatch.h"

#include "codegen/code_output.h"
#include "codegen/emit_helpers.h"
#include "codegen/value_move.h"
#include "image/emit_cache.h"

void EmitSwitch(const std::vector<SwitchCase>& cases) {
  if (cases.empty()) return;
  EmitAsmLine("ld bc, %d", static_cast<int>(cases.size()));
  std::string table = MakeInternalLabel(".VKLAB");
  EmitAsmLine("ld de, %s", table.c_str());
  EmitRuntimeCall("_switch");
  DefineLabelHere(table);
  for (const SwitchCase& c : cases) {
    auto value = static_cast<u16>(c.value);
    u16 logical = Addr24Logical(c.address);
    // Low byte first: a case value of -2 is stored as FE FF.
    u8 row[5] = {static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(logical),
                 static_cast<u8>(logical >> 8), static_cast<u8>(Addr24Bank(c.address))};
    EmitRawBytes(row, 5);
  }
}

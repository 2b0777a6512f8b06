#include "codegen/runtime_checks.h"

#include <string>

#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "codegen/emit_helpers.h"
#include "codegen/value_move.h"
#include "isa/cpu_kind.h"

namespace {
constexpr int kConditionNoCarry = 2;
}  // namespace

void EmitIndexCheck(i32 bound) {
  // A value held for an outer operator goes to the stack first: the check
  // takes DE, and the routine's call, which would push it, runs on one path.
  FlushPendingValue();
  // sbc and add back leave HL as it was and the carry set exactly when HL is
  // below the bound.
  LoadDEConstant(bound);
  EmitConstantLine("or a");
  EmitConstantLine("sbc hl, de");
  EmitConstantLine("add hl, de");
  if (IsQuendle()) {
    // The Quendle has no conditional call.
    std::string below = MakeInternalLabel(".VKLAB");
    EmitAsmLineToLabel("jr c, %s", below);
    EmitRuntimeCall("abound_e");
    DefineLabelHere(below);
  } else {
    EmitConditionalCall("abound_e", kConditionNoCarry);
  }
  ClearConditionState();
}

void EmitWriteCheck(u16 table) {
  FlushPendingValue();  // as for the index check
  EmitConstantLine("ex de, hl");
  EmitAsmLine("ld h, %d", table >> 8);
  EmitConstantLine("ld l, d");
  EmitConstantLine("ld a, (hl)");
  EmitConstantLine("ex de, hl");
  EmitConstantLine("rra");  // the carry: the page is writable
  if (IsQuendle()) {
    std::string writable = MakeInternalLabel(".VKLAB");
    EmitAsmLineToLabel("jr c, %s", writable);
    EmitRuntimeCall("bound_e");
    DefineLabelHere(writable);
  } else {
    EmitConditionalCall("bound_e", kConditionNoCarry);
  }
  ClearConditionState();
}

/*
 * Emits target code for calls through a pointer, for switch dispatch and for structure copies. A
 * long switch sorts its cases by high word and hands each group to the int dispatch. The structure
 * routines bring the source's address to HL, the destination's to DE and the size to BC before the
 * block copy. gStackDepth falls when stack is reserved and rises when it is released.
 */
#include "codegen/control_emit.h"

#include <string>
#include <vector>

#include "codegen/access_templates.h"
#include "codegen/code_output.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand_move.h"
#include "codegen/runtime_call.h"
#include "codegen/value_move.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"

void EmitIndirectCall(bool hlBusy) {
  std::string label = MakeInternalLabel(".VKLAB");
  if (hlBusy) {
    EmitConstantLine("pop iy");
    // The label's address is pushed where the pointer lay, so the callee returns to the code after
    // the jump, and HL is not touched on the way.
    EmitAsmLineToLabel("ld de, %s", label);
    EmitConstantLine("push de");
    EmitConstantLine("jp (iy)");
  } else {
    EmitAsmLineToLabel("ld hl, %s", label);
    // The exchange takes the pointer into HL and leaves the return address in its slot.
    EmitConstantLine("ex (sp), hl");
    EmitConstantLine("jp (hl)");
  }
  DefineLabelHere(label);
  // The callee's return took the slot of the pointer.
  gStackDepth = static_cast<i16>(gStackDepth + 2);
  ClearConditionState();
}

void EmitSwitch(std::span<const SwitchCase> cases) {
  if (cases.empty()) return;
  EmitAsmLine("ld bc, %d", static_cast<int>(cases.size()));
  std::string label = MakeInternalLabel(".VKSW");
  EmitAsmLineToLabel("ld de, %s", label);
  CallRuntimeRoutine("_switch");
  DefineLabelHere(label);
  // The rows directly follow the call, five bytes each: value, logical address, bank, with the
  // words low byte first. A case of -2 is FFFEh and goes out as FEh, FFh.
  for (const SwitchCase& c : cases) {
    u16 value = static_cast<u16>(c.value);
    u16 logical = Addr24Logical(c.label);
    EmitCodeByte(static_cast<u8>(value));
    EmitCodeByte(static_cast<u8>(value >> 8));
    EmitCodeByte(static_cast<u8>(logical));
    EmitCodeByte(static_cast<u8>(logical >> 8));
    EmitCodeByte(Addr24Bank(c.label));
  }
}

void EmitLongSwitch(std::span<const SwitchCase> cases) {
  std::vector<SwitchCase> zeroHigh;
  std::vector<SwitchCase> onesHigh;
  // Two groups keep equal low words apart: -3 and an unsigned 65533 both need FFFDh in HL, but the
  // first needs FFFFh in BC and the second 0.
  for (const SwitchCase& c : cases) (c.negative ? onesHigh : zeroHigh).push_back(c);
  constexpr u8 kJpNz = 0xC2, kJpZ = 0xCA, kJp = 0xC3;
  // A becomes zero only when B and C are both zero. The tests change just A and the flags, so the
  // low word is still in HL for the dispatch.
  EmitConstantLine("ld a, b");
  EmitConstantLine("or c");
  if (onesHigh.empty()) {
    JumpRecord none = EmitJump(gNoAddress, kJpNz, false);
    EmitSwitch(zeroHigh);
    PatchJump(none, CurrentCodeAddress());
    return;
  }
  JumpRecord toZeroHigh = EmitJump(gNoAddress, kJpZ, false);
  // B and C both FFh: A becomes 0.
  EmitConstantLine("ld a, b");
  EmitConstantLine("and c");
  EmitConstantLine("inc a");
  JumpRecord none = EmitJump(gNoAddress, kJpNz, false);
  EmitSwitch(onesHigh);
  // An unmatched value comes out behind the first table and must skip the second dispatch:
  // FFFF0005h would otherwise match a case of 5 there by its low word.
  JumpRecord past = EmitJump(gNoAddress, kJp, false);
  PatchJump(toZeroHigh, CurrentCodeAddress());
  EmitSwitch(zeroHigh);
  PatchJump(none, CurrentCodeAddress());
  PatchJump(past, CurrentCodeAddress());
}

void EmitStructCopy(object* source, object* destination, u16 size) {
  if (source->ioi || source->ioe) {
    ReportErrorHere(kMsgStructCopyFromIo);
    return;
  }
  if (destination->location != kLocPushed) SetPendingPrimary(source, true);
  if (destination->location == kLocPrimary && destination->lvalue) {
    // The destination's address is in HL already.
    SwapDEHL();
  } else {
    MoveObject(destination).LoadObject(kRDE, true, false);
  }
  TakePendingPrimary(source);
  MoveObject(source).LoadObject(kRHL, true, false);
  // Keeps the destination's address across the copy; the pop after it delivers that address in HL
  // as the result.
  EmitPushRegister(kRDE);
  destination->location = kLocPushed;
  LoadBCConstant(size);
  // A shared operand on either side makes the copy shared.
  object copy = *destination;
  copy.storageKind = static_cast<u8>(StorageClassBits(source) | StorageClassBits(destination));
  copy.symbol = nullptr;
  EmitBlockCopy(&copy, size);
  EmitPopRegister(kRHL);
  destination->location = kLocPrimary;
  destination->lvalue = true;
  ClearConditionState();
}

void EmitStructPush(object* structure, u16 size) {
  if (structure->location == kLocPushed) return;
  LoadAddressHL(structure);
  // The structure's address is already in HL and has to survive this adjustment, because the
  // exchange below still needs it.
  EmitStackAdjust(static_cast<i16>(-size), true);
  gStackDepth = static_cast<i16>(gStackDepth - size);
  // The first exchange parks the source in DE while HL takes SP; the second leaves the source in
  // HL and the new slot in DE.
  EmitConstantLine("ex de, hl");
  EmitConstantLine("ld hl, 0");
  EmitConstantLine("add hl, sp");
  EmitConstantLine("ex de, hl");
  LoadBCConstant(size);
  EmitBlockCopy(structure, size);
  structure->location = kLocPushed;
}

void EmitStructCopyFromStack(object* destination, u16 size) {
  bool pushed = destination->location == kLocPushed;
  if (pushed) {
    // The address beneath the structure.
    LoadHLConstant(size);
    // For a size of 6 the destination's address is read from SP+6 and SP+7, low byte first.
    EmitConstantLine("add hl, sp");
    EmitConstantLine("ld e, (hl)");
    EmitConstantLine("inc hl");
    EmitConstantLine("ld d, (hl)");
  } else {
    MoveObject(destination).LoadObject(kRDE, true, false);
  }
  // SP is read before DE is pushed, so HL points at the structure and not at the saved address.
  EmitConstantLine("ld hl, 0");
  EmitConstantLine("add hl, sp");
  EmitPushRegister(kRDE);
  LoadBCConstant(size);
  object copy = *destination;
  copy.storageKind = StorageClassBits(destination);
  copy.symbol = nullptr;
  EmitBlockCopy(&copy, size);
  EmitPopRegister(kRHL);
  // A structure of 6 bytes releases 6, or 8 when the destination's address lay beneath it.
  i16 release = static_cast<i16>(size + (pushed ? 2 : 0));
  EmitStackAdjust(release, true);
  gStackDepth = static_cast<i16>(gStackDepth + release);
  destination->location = kLocPrimary;
  destination->lvalue = true;
  ClearConditionState();
}

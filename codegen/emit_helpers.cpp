/*
 * Emits short target sequences for the code generator, picking the Quendle or the Z180 form where
 * the two differ. Instructions go out at the current code address, as text lines, templates or raw
 * bytes, and longer work is left to runtime routines. Register pushes and pops keep gStackDepth in
 * step, and the interrupt save and restore do the same for gIpSaveDepth; frame and stack
 * adjustment leave both to the caller. Frame enter and leave, like interrupt save and restore,
 * must be emitted in matching pairs.
 */
#include "codegen/emit_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codegen/access_templates.h"
#include "asm/asm_expr.h"
#include "codegen/code_output.h"
#include "codegen/operand.h"
#include "codegen/operand_move.h"
#include "codegen/runtime_call.h"
#include "codegen/runtime_names.h"
#include "codegen/value_move.h"
#include "compcore/symbols/type_sizes.h"
#include "compcore/input/scanner_reports.h"
#include "asm/source_mode.h"
#include "image/emit_cache.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

i16 gConditionInFlags = 0;
i16 gConditionDone = 0;

namespace {

// Incremented before use, so the first label of a compile carries number 1.
u32 gLabelCounter = 0;

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "emit helpers", [] {
  gConditionInFlags = 0;
  gConditionDone = 0;
  gLabelCounter = 0;
});

// The lines whole, by pair: each a text of its own, found by its address.
constexpr ConstantLine kPushLines[] = {"push bc", "push de", "push hl", "push af", "push ix", "push iy"};
constexpr ConstantLine kPopLines[] = {"pop bc", "pop de", "pop hl", "pop af", "pop ix", "pop iy"};

// Guards the index reg - kRBC into both line tables, whose order must follow the register codes.
bool PushableRegister(int reg) { return reg >= kRBC && reg <= kRIY; }

}  // namespace

void ClearConditionState() {
  gConditionInFlags = 0;
  gConditionDone = 0;
}

std::string MakeInternalLabel(const char* prefix) {
  // The counter as eight upper-case hex digits after "__Kx"; the prefix is
  // cut so that they always stay.
  constexpr std::size_t kDigits = 8;
  constexpr std::string_view kMark = "__Kx";
  const u32 counter = ++gLabelCounter;
  // 32 - 4 - 8 leaves 20 characters for the prefix, so a name never exceeds 32. The prefix .VKLAB
  // with counter 26 gives .VKLAB__Kx0000001A.
  const std::size_t room = 32 - kMark.size() - kDigits;
  const std::size_t headLength = std::min(std::char_traits<char>::length(prefix), room);
  // Written in place: one allocation, no growth checks.
  std::string label(headLength + kMark.size() + kDigits, '\0');
  char* out = std::copy_n(prefix, headLength, label.data());
  out = std::copy(kMark.begin(), kMark.end(), out);
  for (std::size_t i = kDigits; i-- > 0;) *out++ = "0123456789ABCDEF"[(counter >> (4 * i)) & 0xF];
  return label;
}

void DefineLabelHere(const std::string& name) {
  DefineLabel(name, CurrentCodeAddress(), false);
  // A jump can arrive here with another HL, so nothing remembered about an earlier store may carry
  // past the label.
  ForgetLastHlStore();
}

// The choice between lret and ret depends on the address at the moment of emission, so call this
// only where the return will stand.
void EmitReturn(u8 interrupt) {
  if (interrupt != 0) {
    EmitConstantLine("reti");
  } else if (IsQuendle() && Addr24Logical(CurrentCodeAddress()) >= gXmemWindowStart) {
    EmitConstantLine("lret");
  } else {
    EmitConstantLine("ret");
  }
}

void EmitFrameEnter(i16 frameSize) {
  EmitConstantLine("push ix");
  EmitConstantLine("ld ix, 0");
  EmitConstantLine("add ix, sp");
  // HL is kept because it may hold a live value on entry. IX already points at the saved IX, so
  // the reserved bytes lie below it.
  EmitStackAdjust(static_cast<i16>(-frameSize), true);
}

void EmitFrameLeave() {
  // Drops whatever still lies below the frame pointer, so the pop finds the saved IX whatever the
  // depth of SP.
  EmitConstantLine("ld sp, ix");
  EmitConstantLine("pop ix");
}

// The Z180 has no interrupt priorities: any priority above 0 disables the
// interrupts, priority 0 and the restore enable them.
void EmitEnableInterrupts() {
  if (IsQuendle()) {
    EmitIpRes();
  } else {
    EmitConstantLine("ei");
  }
}

void EmitDisableInterrupts(i16 priority) {
  if (IsQuendle()) {
    EmitAsmLine("ipset %d", priority);
  } else {
    EmitConstantLine("di");
  }
}

void EmitIpSet(i16 priority) {
  if (priority < 0 || priority > 3) {
    ReportErrorHere(kMsgConstantOutOfRange);
    return;
  }
  if (IsQuendle()) {
    EmitAsmLine("ipset %d", priority);
  } else {
    EmitConstantLine(priority == 0 ? ConstantLine("ei") : ConstantLine("di"));
  }
}

void EmitIpRes() { EmitConstantLine(IsQuendle() ? ConstantLine("ipres") : ConstantLine("ei")); }
void EmitRst28() { EmitConstantLine("rst 0x28"); }
void EmitExDeHl() { EmitConstantLine("ex de, hl"); }
void EmitAddHlDe() { EmitConstantLine("add hl, de"); }
void EmitAddHlSp() { EmitConstantLine("add hl, sp"); }
void EmitAddHlHl() { EmitConstantLine("add hl, hl"); }
void EmitLdSpHl() { EmitConstantLine("ld sp, hl"); }
void EmitLdAL() { EmitConstantLine("ld a, l"); }

void EmitSubHlDe() {
  // Clears the carry, which sbc would otherwise subtract as well.
  EmitConstantLine("or a");
  EmitConstantLine("sbc hl, de");
}

void EmitShiftRightLogical() {
  if (IsQuendle()) {
    // Clears the carry so that a zero enters bit 15.
    EmitConstantLine("or a");
    EmitConstantLine("rr hl");
  } else {
    EmitConstantLine("srl h");
    EmitConstantLine("rr l");
  }
}

// The carry takes the sign bit of H before the rotate.
void EmitShiftRightArith() {
  if (IsQuendle()) {
    EmitConstantLine("ld a, h");
    EmitConstantLine("rla");
    EmitConstantLine("rr hl");
  } else {
    // The low bit of H passes through the carry into L: 0x8002 becomes 0xC001. Unlike the Quendle
    // form, this leaves A alone.
    EmitConstantLine("sra h");
    EmitConstantLine("rr l");
  }
}

void EmitZeroExtendA() {
  EmitConstantLine("ld l, a");
  EmitLoadTemplate(kRH, kClassImmediate);
  EmitImmediateByte(0);
}

void EmitSwapTop(i32 type) {
  i16 size = type == kTypeVoid ? 2 : TypeSize(type);
  if (size == 2) {
    // Exchanges HL with the top word; SP does not move, so gStackDepth stays as it is.
    EmitConstantLine("ex (sp), hl");
  } else if (size == 4) {
    CallRuntimeRoutine(kRtSwap4);
  } else {
    ReportErrorHere(kMsgSwapSize);
  }
}

void EmitPushRegister(int reg) {
  if (!PushableRegister(reg)) {
    ReportErrorHere(kMsgPushRegisterCode);
    return;
  }
  EmitConstantLine(kPushLines[reg - kRBC]);
  // The depth counts downward like SP: a push lowers it by 2 and a pop raises it by 2.
  gStackDepth = static_cast<i16>(gStackDepth - 2);
}

void EmitPopRegister(int reg) {
  if (!PushableRegister(reg)) {
    ReportErrorHere(kMsgPushRegisterCode);
    return;
  }
  EmitConstantLine(kPopLines[reg - kRBC]);
  gStackDepth = static_cast<i16>(gStackDepth + 2);
}

// Three forms compete: pushes or pops of AF, add sp steps, and arithmetic through HL. All may
// destroy the flags, so gConditionInFlags is cleared whenever code is emitted.
void EmitStackAdjust(i16 n, bool keepHL) {
  if (n == 0) return;
  int magnitude = std::abs(static_cast<int>(n));
  if (!IsQuendle() && n % 2 == 0) {
    int k = magnitude / 2;
    // For size, k one-byte instructions compete with 5 bytes through HL, or 7 with the two exx.
    // For speed, both limits allow k up to 2: n = -6 gives 30, above 26, and goes through HL.
    bool usePushes = FunctionCompiledForSize() ? k <= (keepHL ? 7 : 5) : 10 * k <= (keepHL ? 26 : 20);
    if (usePushes) {
      for (int i = 0; i < k; ++i) EmitConstantLine(n < 0 ? ConstantLine("push af") : ConstantLine("pop af"));
      gConditionInFlags = 0;
      return;
    }
  }
  if (IsQuendle() && magnitude <= 381) {
    int left = n;
    while (left != 0) {
      // One add sp takes -128 to 127, so 381 bytes need at most three steps: 300 goes as 127, 127
      // and 46.
      int step = left < -128 ? -128 : (left > 127 ? 127 : left);
      EmitAsmLine("add sp, %d", step);
      left -= step;
    }
    gConditionInFlags = 0;
    return;
  }
  // The sum is formed in the alternate HL, so the main HL survives; without keepHL it is lost.
  if (keepHL) EmitConstantLine("exx");
  EmitAsmLine("ld hl, %d", n);
  EmitConstantLine("add hl, sp");
  EmitConstantLine("ld sp, hl");
  if (keepHL) EmitConstantLine("exx");
  gConditionInFlags = 0;
}

i16 SaveInterruptState(i16 priority) {
  if (IsQuendle()) {
    EmitConstantLine("push ip");
    EmitIpSet(priority);
    gIpSaveDepth = static_cast<i16>(gIpSaveDepth - 1);
    return -1;
  }
  // Copies the interrupt enable state into the parity flag, so it must come before the di; A is
  // overwritten.
  EmitConstantLine("ld a, i");
  EmitConstantLine("push af");
  EmitDisableInterrupts(priority);
  gIpSaveDepth = static_cast<i16>(gIpSaveDepth - 2);
  return -2;
}

i16 RestoreInterruptState() {
  if (IsQuendle()) {
    EmitConstantLine("pop ip");
    gIpSaveDepth = static_cast<i16>(gIpSaveDepth + 1);
    return 1;
  }
  EmitConstantLine("pop af");
  EmitCodeByte(0xE2);  // jp po: interrupts were disabled at the save
  ADDR24 site = CurrentCodeAddress();
  // A placeholder for the jump target, filled in below once the address after the ei is known. The
  // jump skips the ei, leaving interrupts off if they were off at the save.
  EmitWord(0);
  EmitConstantLine("ei");
  StoreWord(site, Addr24Logical(CurrentCodeAddress()));
  gIpSaveDepth = static_cast<i16>(gIpSaveDepth + 2);
  return 2;
}

void EmitIoPrefixByte(const object* operand) {
  // ioi wins if both are set. The prefix acts on the next instruction, so the access must be
  // emitted directly after it.
  u8 prefix = operand->ioi ? 0xD3 : (operand->ioe ? 0xDB : 0);
  if (prefix == 0) return;
  // The Z180 has no I/O prefixes: such an operand cannot be reached.
  if (!IsQuendle()) {
    ReportErrorHere(kMsgInvalidOperandTypes);
    return;
  }
  EmitCodeByte(prefix);
}

void EmitBlockCopy(const object* operand, u16 size) {
  // Tested first, so a shared operand takes its routine whatever its I/O flags.
  if (StorageClassBits(operand) == 1) {
    CallRuntimeRoutine(kRtBlockCopyShared);
    return;
  }
  if (operand->ioi || operand->ioe) {
    // An I/O copy is the prefixed ldir itself, never the data-waits routine.
    EmitIoPrefixByte(operand);
    EmitCodeByte(0xED);
    EmitCodeByte(0xB0);
    return;
  }
  // Data waits are a Quendle matter; the Z180 always uses ldir.
  if (!IsQuendle() || !gDataWaitsUsed) {
    EmitConstantLine("ldir");
    return;
  }
  // Sizes 1 to 25 are copied by the inline loop below; 0 and anything from 26 up go to the
  // routine.
  if (size == 0 || size >= 26) {
    CallRuntimeRoutine(kRtBlockCopyWaits);
    return;
  }
  std::string label = MakeInternalLabel(".VKLAB");
  DefineLabelHere(label);
  EmitConstantLine("ldi");
  // ldi counts BC down and the jump repeats while BC is not zero, so BC must hold the size on
  // entry.
  EmitAsmLine("jp lo, %s", label.c_str());
}

void EmitTruthValue(int sense) {
  if (IsQuendle()) {
    EmitConstantLine("bool hl");
    return;
  }
  // Loading an immediate leaves the flags alone, so the Z flag still stands for the jump below.
  EmitLoadTemplate(kRHL, kClassImmediate);
  EmitImmediateWord(0);
  std::string label = MakeInternalLabel(".VKLAB");
  // With sense non-zero, a set Z skips the inc and HL stays 0; a clear Z lets it become 1.
  EmitAsmLineToLabel(sense != 0 ? "jr z, %s" : "jr nz, %s", label);
  EmitConstantLine("inc hl");
  DefineLabelHere(label);
}

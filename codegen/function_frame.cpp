/*
 * Emits the code that opens and closes a compiled function, either inline or through a run-time
 * routine. The prolog records the sizes and its choice in the gProlog and gFrameFlags variables,
 * and each epilog reads them to undo the same steps in reverse, so the prolog has to run first and
 * the variables must stay untouched in between. Register variables are found in the local symbol
 * table when they are pushed one by one, and through their static area when they are copied as a
 * block.
 */
#include "codegen/function_frame.h"

#include <vector>

#include "codegen/code_output.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand.h"
#include "codegen/value_move.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/build_flags.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

u8 gUseIxFrame = 0;
i16 gRegisterVarBytes = 0;
i16 gRegisterVarAreaTop = 0;
i16 gPrologAutoBytes = 0;
i16 gPrologRegisterBytes = 0;
i16 gPrologTotalBytes = 0;
u8 gFrameFlags = 0;
u8 gFrameFlags2 = 0;
u8 gEpilogExx = 0;

namespace {

// Flags of the function being compiled.
bool FarReturn() { return (gCurFuncFlags[0] & 0x01) != 0; }
bool StackChecks() { return (gCurFuncFlags[0] & 0x02) != 0; }
bool StepFunction() { return (gCurFuncFlags[0] & 0x10) != 0; }
int InterruptKind() { return gCurFuncFlags[1] & 0x07; }
constexpr u8 kUseIxFlag = 0x08;

// Register codes of the pushes.
constexpr int kRegHL = 9;
constexpr int kRegAF = 10;

// The register variables in declaration order, up to gRegisterVarBytes.
struct RegisterVariable {
  u16 address;
  i32 size;
};

std::vector<RegisterVariable> RegisterVariables() {
  std::vector<RegisterVariable> found;
  i32 total = 0;
  for (const auto& entry : gLocalSymTable.entries) {
    // The walk ends once the sizes found add up to gRegisterVarBytes, or at the first entry whose
    // offset lies at or past the table's fill.
    if (total >= gRegisterVarBytes) break;
    if (entry->offset >= gLocalSymTable.fill) break;
    if (entry->kind != kSymRegister && entry->kind != kSymRegister + 1) continue;
    i32 size = DeclaredSize(entry->modifiers, entry->type, entry->dims);
    found.push_back({Addr24Logical(entry->address), size});
    total += size;
  }
  return found;
}

// A variable goes through HL a word at a time; a 1-byte variable through A.
void SaveVariable(const RegisterVariable& v) {
  // An odd last byte is pushed as part of a whole word: a 3-byte variable takes two pushes, from
  // offsets 0 and 2.
  for (i32 at = 0; at < v.size; at += 2) {
    EmitAsmLine("ld hl, (0x%04X)", static_cast<u16>(v.address + at));
    EmitConstantLine("push hl");
  }
}

void RestoreVariable(const RegisterVariable& v) {
  // Pops run from the last word down. For 3 bytes, last is (3 - 1) & ~1 = 2: one byte remains
  // there and is stored through A, since a word store would overwrite the byte after the variable;
  // offset 0 then gets a full word.
  i32 last = (v.size - 1) & ~1;
  for (i32 at = last; at >= 0; at -= 2) {
    EmitConstantLine("pop hl");
    if (v.size - at == 1) {
      EmitConstantLine("ld a, l");
      EmitAsmLine("ld (0x%04X), a", static_cast<u16>(v.address + at));
    } else {
      EmitAsmLine("ld (0x%04X), hl", static_cast<u16>(v.address + at));
    }
  }
}

u16 RegisterAreaStart() { return static_cast<u16>(gRegisterVarAreaTop - gRegisterVarBytes); }

// HL = -FrameSize (entry) or +FrameSize (exit); with the register variables
// saved by the routine DE = their area and BC = their size.
void LoadRoutineArguments(i16 frame) {
  LoadHLConstant(frame);
  if ((gFrameFlags & kFrameRegistersByRoutine) != 0) {
    LoadDEConstant(RegisterAreaStart());
    LoadBCConstant(gPrologRegisterBytes);
  }
}

struct FrameRoutines {
  u8 flags;
  const char* entry;
  const char* exit;
};

// The whole flag byte must match a row. Stack checks (16h), an IX frame (01h) and register
// variables (08h) combine to 1Fh, which gives sspixrf_ and rspixrf_.
constexpr FrameRoutines kFrameRoutines[] = {
    {0x10, "sspixffn_", "rspixffn_"},  {0x40, "sspixffn_", "rspixffn_"}, {0x50, "sspixffn_", "rspixffn_"},
    {0x11, "sspixff_", "rspixff_"},    {0x41, "sspixff_", "rspixff_"},   {0x51, "sspixff_", "rspixff_"},
    {0x16, "sspixfn_", "rspixfn_"},    {0x46, "sspixfn_", "rspixfn_"},   {0x56, "sspixfn_", "rspixfn_"},
    {0x17, "sspixf_", "rspixf_"},      {0x47, "sspixf_", "rspixf_"},     {0x57, "sspixf_", "rspixf_"},
    {0x19, "sspixrffw_", "rspixrff_"}, {0x49, "sspixrff_", "rspixrff_"}, {0x59, "sspixrff_", "rspixrff_"},
    {0x1F, "sspixrf_", "rspixrf_"},    {0x4F, "sspixrf_", "rspixrf_"},   {0x5F, "sspixrf_", "rspixrf_"},
};

const FrameRoutines* FindRoutines(u8 flags) {
  for (const FrameRoutines& r : kFrameRoutines) {
    if (r.flags == flags) return &r;
  }
  return nullptr;
}

// An interrupt function's entry: its final return enters the exit routine.
void InterruptEntry(int kind) {
  EmitPushRegister(kRegAF);
  // HL has to be on the stack before it is loaded with the exit routine's address below. Kinds
  // other than 1 and 3 get "intr2".
  EmitPushRegister(kRegHL);
  EmitRuntimeCall("entint_");
  EmitAsmLine("ld hl, %s", kind == 1 ? "intr1" : kind == 3 ? "intr3" : "intr2");
  EmitPushRegister(kRegHL);
}

}  // namespace

i16 FrameSize() {
  // The result depends on gFrameFlags as well as on the sizes: 4 auto bytes and 6 register bytes
  // give 4, but 10 once kFrameRegistersByRoutine is set.
  bool blockCopied = (gFrameFlags & kFrameRegistersByRoutine) != 0 || gPrologRegisterBytes > 6;
  return blockCopied ? gPrologTotalBytes : gPrologAutoBytes;
}

const char* FrameEntryRoutine(u8 frameFlags) {
  const FrameRoutines* r = FindRoutines(frameFlags);
  return r != nullptr ? r->entry : nullptr;
}

const char* FrameExitRoutine(u8 frameFlags) {
  const FrameRoutines* r = FindRoutines(frameFlags);
  return r != nullptr ? r->exit : nullptr;
}

// Offset 0 from SP is right only while SP stands at the bottom of the frame, so saving follows the
// reservation and restoring comes before the release. HL is the source and DE the destination; as
// loaded they fit a restore, and a save swaps them.
void CopyRegisterVariableArea(bool restore) {
  // HL = the copy at the bottom of the frame, offset 0 from SP.
  LoadHLConstant(0);
  EmitAddHlSp();
  LoadDEConstant(RegisterAreaStart());
  LoadBCConstant(gRegisterVarBytes);
  if (!restore) EmitExDeHl();
  object area = MakeObject::FromInt(0);
  EmitBlockCopy(&area, 0);
}

void MoveRegisterVariables(bool restore) {
  if (IsWatchCompile() || gRegisterVarBytes == 0) return;
  if (gRegisterVarBytes > 6) {
    CopyRegisterVariableArea(restore);
    return;
  }
  std::vector<RegisterVariable> variables = RegisterVariables();
  if (!restore) {
    for (const RegisterVariable& v : variables) SaveVariable(v);
  } else {
    // The last variable pushed is on top of the stack, so the list is walked backwards. Both
    // directions rebuild it from the symbol table, which must therefore list the same variables
    // each time.
    for (auto it = variables.rbegin(); it != variables.rend(); ++it) RestoreVariable(*it);
  }
}

void EmitFunctionProlog(i16 autoBytes, i16 registerBytes) {
  gPrologRegisterBytes = registerBytes;
  gPrologAutoBytes = autoBytes;
  gPrologTotalBytes = static_cast<i16>(autoBytes + registerBytes);
  // Cleared before FrameSize is asked, because a register flag left from the previous function
  // would change its answer.
  gFrameFlags = 0;
  gFrameFlags2 = 0;
  // A routine is chosen for size only when there is frame work for it. Without step or IX, 0 auto
  // bytes and 4 register bytes give a FrameSize of 0, and the registers are pushed inline.
  if (FunctionCompiledForSize() && (StepFunction() || gUseIxFrame != 0 || FrameSize() != 0)) gFrameFlags |= kFrameByRoutine;
  if (StepFunction()) gFrameFlags |= kFrameStep;
  if (StackChecks()) gFrameFlags |= kFrameStackChecks;
  int interrupt = InterruptKind();
  // This comes before the frame is built, so the exit routine's address lies above the frame and
  // is what the final return pops.
  if (interrupt != 0) InterruptEntry(interrupt);

  if (gUseIxFrame != 0) {
    if (gFrameFlags != 0) {
      gFrameFlags |= kFrameIxByRoutine;
    } else {
      EmitFrameEnter(FrameSize());
    }
  } else {
    gCurFuncFlags[1] = static_cast<u8>(gCurFuncFlags[1] & ~kUseIxFlag);
    if (gPrologTotalBytes != 0 && gFrameFlags == 0) EmitStackAdjust(static_cast<i16>(-FrameSize()), true);
  }
  // There are three ways to save the variables: the routine does it along with the IX frame,
  // inline code does it after the routine's call (0x08 in gFrameFlags2), or inline code does it
  // right here when no routine is used.
  if (registerBytes != 0) {
    if ((gFrameFlags & kFrameIxByRoutine) != 0) {
      gFrameFlags |= kFrameRegistersByRoutine;
    } else if (gFrameFlags != 0) {
      gFrameFlags2 |= 0x08;
    } else {
      MoveRegisterVariables(false);
    }
  }

  if (gFrameFlags == 0) return;
  const char* routine = FrameEntryRoutine(gFrameFlags);
  if (routine == nullptr) {
    ReportErrorHere(kMsgNoEntryFrameRoutine, gFrameFlags);
    return;
  }
  // The arguments are loaded into the alternate set, so the main set's HL, DE and BC keep what
  // they held on entry.
  EmitConstantLine("exx");
  LoadRoutineArguments(static_cast<i16>(-FrameSize()));
  EmitRuntimeCall(routine);
  if ((gFrameFlags2 & 0x08) != 0) MoveRegisterVariables(false);
}

void EmitFunctionEpilog(bool returnsValue) {
  // The register variables are put back through HL: a returned value is kept
  // in the main set meanwhile.
  bool restoresThroughHl = gPrologRegisterBytes != 0 && (gFrameFlags == 0 || (gFrameFlags2 & 0x08) != 0);
  // The sets are switched for a frame routine, for a stack adjustment without IX under a returned
  // value, or for register variables put back under one. An inline frame of 4 auto bytes with no
  // returned value needs no switch.
  gEpilogExx = gFrameFlags != 0 || (gUseIxFrame == 0 && returnsValue && FrameSize() != 0) ||
                       (returnsValue && restoresThroughHl)
                   ? 1
                   : 0;
  if (gEpilogExx != 0) EmitConstantLine("exx");

  // The saved copies lie lowest on the stack, so they must be taken back before the frame is
  // released.
  if (gPrologRegisterBytes != 0 && gFrameFlags == 0) MoveRegisterVariables(true);
  if (gUseIxFrame != 0) {
    if (gFrameFlags == 0) EmitFrameLeave();
  } else if (gPrologTotalBytes != 0 && gFrameFlags == 0) {
    EmitStackAdjust(FrameSize(), false);
  }

  if (gFrameFlags == 0) {
    // The inline path returns by itself and so has to switch back to the set that holds the
    // returned value.
    if (gEpilogExx != 0) EmitConstantLine("exx");
    EmitReturn(0);
    return;
  }
  const char* routine = FrameExitRoutine(gFrameFlags);
  if (routine == nullptr) {
    ReportErrorHere(kMsgNoExitFrameRoutine, gFrameFlags);
    return;
  }
  // Variables pushed after the entry routine lie below its frame, so they are popped before the
  // exit routine removes it.
  if ((gFrameFlags2 & 0x08) != 0) MoveRegisterVariables(true);
  LoadRoutineArguments(FrameSize());
  if (IsQuendle()) {
    EmitRuntimeCall(routine);
    if (FarReturn()) {
      EmitConstantLine("lret");
    } else {
      EmitReturn(0);
    }
  } else if (StackChecks()) {
    // No return is emitted after this call or the jump below, so leaving the function is up to the
    // routine; on the Quendle the return is emitted here instead.
    EmitRuntimeCall(routine);
  } else {
    EmitJumpToRoutine(routine);
  }
}

namespace {
void ResetFunctionFrame() {
  gUseIxFrame = 0;
  gRegisterVarBytes = 0;
  gRegisterVarAreaTop = 0;
  gPrologAutoBytes = gPrologRegisterBytes = gPrologTotalBytes = 0;
  gFrameFlags = gFrameFlags2 = gEpilogExx = 0;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "codegen/function_frame",
                                            ResetFunctionFrame);
}  // namespace

// Instructions of the other processor: an instruction that does not assemble
// on the processor compiled for is tried on the other one's set, leaving no
// trace, so that it gets one error naming the processor it belongs to.
#pragma once

#include "asm/asm_scanner.h"
#include "isa/cpu_kind.h"

// Whether the instruction whose mnemonic is the token `at` assembles on the
// set of `kind` without an error, up to its end (a '$' or the line's end).
// Nothing is emitted, reported or referenced and the assembler's state stays
// as it was; when it assembles the scanner stands at the instruction's end.
// An operand that names a register where the set wants a symbol fails it.
bool InstructionAssemblesOn(CpuKind kind, const AsmScannerState& at);

// The instruction at `at` assembles on the other processor than the one of
// the assembler's set (the scanner then stands at its end).
bool OtherProcessorAssembles(const AsmScannerState& at);
// Reports the instruction from `at` to the current token at its column as
// one of the other processor.
void ReportOtherProcessorInstruction(const AsmScannerState& at);

// An instruction is being tried: pending references are not recorded and
// jumps and calls read their operands without emitting.
bool AsmTrialActive();

// Marks its scope as such a trial.
class AsmTrialMark {
 public:
  AsmTrialMark();
  ~AsmTrialMark();
  AsmTrialMark(const AsmTrialMark&) = delete;
  AsmTrialMark& operator=(const AsmTrialMark&) = delete;
};

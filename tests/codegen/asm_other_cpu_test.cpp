// The read-only trial of an instruction on either processor's set, and the
// text of the one report of an instruction of the other processor (the lines
// that get it: assembler_cases_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "asm_fixture.h"
#include "asm/asm_other_cpu.h"
#include "asm/asm_scanner.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"

namespace {

struct TrialCase {
  const char* line;
  bool quendle;
  bool z180;
};

// The scanner at the first token of a line.
AsmScannerState At(const char* line) {
  BeginAsmLine(line);
  NextAsmToken();
  return gAsmScan;
}

TEST(AsmOtherCpu, TriesAnInstructionOnEitherSetLeavingNoTrace) {
  const TrialCase cases[] = {
      // Both processors.
      {"ld a,b", true, true},
      {"ld hl,(1234h)", true, true},
      {"jr later", true, true},
      {"call later", true, true},
      {"jp nz,later", true, true},
      {"ld a,1 $ nop", true, true},
      // A mnemonic of one processor only.
      {"mlt bc", false, true},
      {"in0 a,(12h)", false, true},
      {"ipset 1", true, false},
      {"ljp 1234h", true, false},
      // A mnemonic of both, an operand form of one only.
      {"ld hl,(sp+2)", true, false},
      {"ld (sp+4),ix", true, false},
      {"ld hl,(ix+2)", true, false},
      {"and hl,de", true, false},
      {"ret po", false, true},
      {"call nz,later", false, true},
      {"rst 8", false, true},
      // A prefix with the instruction behind it.
      {"ioi ld a,(hl)", true, false},
      // Neither processor.
      {"frob a", false, false},
      {"mlt q", false, false},
      {"ld a,(sp+2)", false, false},
      {"ld a,b extra", false, false},
      {"ld (hl),ix", false, false},
  };
  for (CpuKind session : {CpuKind::Quendle, CpuKind::Z180}) {
    AsmSession assembler(session);
    const InstructionTable* table = CurrentInstructionTable();
    for (const TrialCase& c : cases) {
      EXPECT_EQ(InstructionAssemblesOn(CpuKind::Quendle, At(c.line)), c.quendle) << c.line;
      EXPECT_EQ(InstructionAssemblesOn(CpuKind::Z180, At(c.line)), c.z180) << c.line;
    }
    EXPECT_EQ(gTargetCpuKind, session);
    EXPECT_EQ(CurrentInstructionTable(), table);
    EXPECT_FALSE(AsmTrialActive());
    EXPECT_TRUE(assembler.Bytes().empty());
    EXPECT_TRUE(assembler.Messages().empty());
    EXPECT_EQ(assembler.names.PendingCount(), 0u);
  }
}

TEST(AsmOtherCpu, ScannerStopsAtTheEndOfAnInstructionThatAssembles) {
  AsmSession assembler(CpuKind::Quendle);
  AsmScannerState at = At("ld hl,(sp+2) $ nop");
  ASSERT_TRUE(InstructionAssemblesOn(CpuKind::Quendle, at));
  EXPECT_EQ(gAsmScan.token, '$');
  at = At("mlt bc");
  ASSERT_FALSE(InstructionAssemblesOn(CpuKind::Quendle, at));
  EXPECT_EQ(gAsmScan.column, at.column);
  EXPECT_EQ(gAsmScan.text, "mlt");
}

TEST(AsmOtherCpu, TheReportNamesTheInstructionAndBothProcessorsAtItsColumn) {
  AsmSession assembler(CpuKind::Quendle);
  ScopedResourceModule english(OpenEnglishModule());
  assembler.Assemble({"  lbl:  mlt bc   ; the product"});
  ASSERT_EQ(CollectedAsmDiagnostics().size(), 1u);
  const AsmDiagnostic& d = CollectedAsmDiagnostics()[0];
  EXPECT_EQ(d.number, kMsgOtherProcessorInstruction);
  EXPECT_EQ(d.severity, AsmSeverity::Error);
  EXPECT_EQ(d.column, 9);
  EXPECT_EQ(d.text, "'mlt bc' is an instruction of the Z180, not of the Quendle.");
}

}  // namespace

/*
 * Tries an instruction on a chosen processor's table with the real encoders, but into a local
 * buffer and inside a scope that puts the assembler's state back. TrialScope lends the table,
 * holds the reports and counts the errors; InstructionAssemblesOn judges by that count and by
 * where the scanner ended. After OtherProcessorAssembles succeeds, the scanner stands at the
 * instruction's end, which ReportOtherProcessorInstruction relies on to cut out the text.
 */
#include "asm/asm_other_cpu.h"

#include <string>

#include "asm/asm_line.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

namespace {

int gTrialDepth = 0;

const InstructionTable& TableOf(CpuKind kind) {
  return kind == CpuKind::Z180 ? Z180InstructionTable() : QuendleInstructionTable();
}

bool IsPrefixAlone(const InstructionBuffer& buffer) {
  // The set has to be checked first, since 0x76 is altd on the Quendle but halt on the Z180.
  return IsQuendleSet() && buffer.bytes.size() == 1 &&
         (buffer.bytes[0] == 0x76 || buffer.bytes[0] == 0xD3 || buffer.bytes[0] == 0xDB);
}

bool AtInstructionEnd() { return gAsmScan.token == kTokEnd || gAsmScan.token == '$'; }

// The assembler's per-instruction state, put back when a trial ends; the
// scanner stays where the trial left it when asked to.
class TrialScope {
 public:
  explicit TrialScope(const InstructionTable& table) : loan_(table) {}
  ~TrialScope() {
    // Held reports are dropped before the members are destroyed, so the errors of a trial never
    // reach the user.
    hold_.Drop();
    if (!keepScanner_) gAsmScan = scan_;
  }
  TrialScope(const TrialScope&) = delete;
  TrialScope& operator=(const TrialScope&) = delete;

  int Errors() const { return hold_.Errors(); }
  void KeepScanner() { keepScanner_ = true; }

 private:
  // Members are initialised in this order and destroyed in reverse. The scanner copy is therefore
  // taken before anything else changes, and the loaned table is returned before the flags and
  // counts.
  AsmScannerState scan_ = gAsmScan;
  bool keepScanner_ = false;
  ScopedValue<int> depth_{gTrialDepth, gTrialDepth + 1};
  ScopedValue<AsmInstructionFlags> flags_{gAsmFlags, AsmInstructionFlags{}};
  ScopedValue<i16> altd_{gAltdCount, gAltdCount};
  ScopedValue<i16> ioPrefix_{gIoPrefixCount, gIoPrefixCount};
  ScopedValue<bool> debug_{gAsmLineDebug, false};
  ScopedValue<u8> pending_{gIoPrefixPendingMark, gIoPrefixPendingMark};
  ScopedValue<u8> armed_{gIoPrefixArmedMark, gIoPrefixArmedMark};
  InstructionSetLoan loan_;
  AsmReportHold hold_;
};

// The text of the instruction from the mnemonic at `at` to the current token.
std::string InstructionText(const AsmScannerState& at) {
  // Columns count from 0 and the current token is excluded, so both positions must belong to the
  // line at gAsmLineStart.
  std::string text(gAsmLineStart + at.column, gAsmLineStart + gAsmScan.column);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

CpuKind SetKind() { return IsQuendleSet() ? CpuKind::Quendle : CpuKind::Z180; }
CpuKind OtherKind() { return IsQuendleSet() ? CpuKind::Z180 : CpuKind::Quendle; }

}  // namespace

bool AsmTrialActive() { return gTrialDepth > 0; }

AsmTrialMark::AsmTrialMark() { ++gTrialDepth; }
AsmTrialMark::~AsmTrialMark() { --gTrialDepth; }

bool InstructionAssemblesOn(CpuKind kind, const AsmScannerState& at) {
  const InstructionTable& table = TableOf(kind);
  TrialScope trial(table);
  // Set only after the scope has copied the caller's scanner, so a failed trial returns to the
  // caller's position and not to the mnemonic.
  gAsmScan = at;
  InstructionBuffer buffer;
  // A prefix (altd, ioi, ioe) is tried with the instruction it stands before.
  do {
    const InstructionRow* row = gAsmScan.token == kTokIdent ? FindMnemonic(table, gAsmScan.text.c_str()) : nullptr;
    if (row == nullptr) return false;
    NextAsmToken();
    // The Quendle's alternate-destination mark behind the mnemonic.
    if (IsQuendleSet() && gAsmScan.token == '`') {
      ++gAltdCount;
      NextAsmToken();
    }
    // Each round starts with an empty buffer, as IsPrefixAlone judges one instruction. For altd ld
    // a,b the first round leaves only 0x76, and the identifier ld starts a second round.
    buffer.bytes.clear();
    AssembleRecord record(CurrentCodeAddress(), static_cast<i16>(row->cls), row->OpcodeWord(), &buffer, 0);
    row->encoder(record);
  } while (trial.Errors() == 0 && IsPrefixAlone(buffer) && gAsmScan.token == kTokIdent);
  bool assembles = trial.Errors() == 0 && AtInstructionEnd() && !gAsmFlags.registerAsName;
  if (assembles) trial.KeepScanner();
  return assembles;
}

bool OtherProcessorAssembles(const AsmScannerState& at) {
  // Without a selected set IsQuendleSet is false, and OtherKind would name the Quendle for no
  // reason.
  if (CurrentInstructionTable() == nullptr) return false;
  return InstructionAssemblesOn(OtherKind(), at);
}

void ReportOtherProcessorInstruction(const AsmScannerState& at) {
  std::string text = InstructionText(at);
  // The other processor's name goes before the current one: mlt, which only the Z180 rows have,
  // names the Z180 first when the Quendle set is selected.
  ReportNumbered(AsmSeverity::Error, kMsgOtherProcessorInstruction, at.column + 1, text.c_str(),
                 CpuKindName(OtherKind()), CpuKindName(SetKind()));
}

namespace {
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kAsm, StateLife::kCompile, "asm/asm_other_cpu",
                                               [] { gTrialDepth = 0; });
}  // namespace

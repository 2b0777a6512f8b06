#include "asm/prepared_line.h"

#include <cstring>
#include <utility>

#include "asm/asm_encoders.h"
#include "asm/asm_operands.h"
#include "asm/asm_other_cpu.h"
#include "asm/asm_tables.h"
#include "asm/code_bytes.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "support/session_reset.h"

namespace {

// Encoders that only read registers and numbers and put bytes (and the
// instruction's flags): no names, no addresses, no code emitted by
// themselves.
bool PutsBytesOnly(AsmEncoder encoder) {
  return encoder == EncodeFixed || encoder == EncodeRst || encoder == EncodeRet || encoder == EncodeAddGroup ||
         encoder == EncodeAlu8 || encoder == EncodeIncDec || encoder == EncodeRotate || encoder == EncodePushPop ||
         encoder == EncodeEx || encoder == EncodeLd;
}

bool IsPrefixByte(u8 b) { return b == 0x76 || b == 0xD3 || b == 0xDB; }

// Encoders whose operand may be a label not yet defined, recorded as one
// reference at a place of their own bytes.
bool ReferencesInOwnBytes(AsmEncoder encoder) { return encoder == EncodeRelJump || encoder == EncodeLd; }

// The mnemonic of such an encoder, then only register names, numbers and
// operand punctuation, and the label once when one is given.
bool ReadsFixedOperands(const char* text, const std::string* label = nullptr) {
  BeginAsmLine(text);
  NextAsmToken();
  if (gAsmScan.token != kTokIdent) return false;
  const InstructionRow* row = FindMnemonic(*CurrentInstructionTable(), gAsmScan.text.c_str());
  if (row == nullptr) return false;
  if (label == nullptr ? !PutsBytesOnly(row->encoder) : !ReferencesInOwnBytes(row->encoder)) return false;
  int labels = 0;
  for (NextAsmToken(); gAsmScan.token != kTokEnd; NextAsmToken()) {
    if (label != nullptr && gAsmScan.token == kTokIdent && gAsmScan.text == *label) {
      if (++labels > 1) return false;
      continue;
    }
    // A jump's condition reads the same every time.
    if (label != nullptr && TokenIsCondition()) continue;
    switch (gAsmScan.token) {
      case kTokNumber:
      case ',':
      case '(':
      case ')':
      case '+':
      case '-':
        break;
      case kTokIdent:
        if (LookupRegisterName(gAsmScan.text.c_str()) < 0) return false;
        break;
      default:
        return false;
    }
  }
  return label == nullptr || labels == 1;
}

// The references of the instruction being tried, while a preparation listens.
struct TrialReference {
  std::string name;
  AsmReference reference;
};
std::vector<TrialReference>* gTrialReferences = nullptr;

// Tries the instruction of `text` (scanned up to its mnemonic) without
// emitting, as the preparations need it: true when it reports nothing, would
// emit nothing by itself, gives bytes without a prefix and ends the line.
bool TryInstruction(const char* text, PreparedLine* line) {
  AsmReportHold hold;
  BeginAsmLine(text);
  NextAsmToken();
  InstructionBuffer buffer;
  {
    // As a trial: a name read where a number belongs is not referenced.
    AsmTrialMark trial;
    AssembleInstruction(CurrentCodeAddress(), &buffer, 0);
  }
  bool fixed = hold.Held() == 0 && !buffer.emitted && !buffer.bytes.empty() && !IsPrefixByte(buffer.bytes[0]) &&
               gAsmScan.token == kTokEnd && gIoPrefixPendingMark == 0 && !gAsmFlags.registerAsName;
  hold.Drop();
  if (!fixed) return false;
  line->table = CurrentInstructionTable();
  line->bytes = buffer.bytes;
  line->row = gAsmCurrentRow;
  line->flags = gAsmFlags;
  line->column = InstructionColumn();
  line->endScan = gAsmScan;
  line->endOffset = gAsmScan.cursor != nullptr ? gAsmScan.cursor - text : -1;
  return true;
}

bool ReadyToPrepare() {
  return CurrentInstructionTable() != nullptr && !AssemblingInstruction() && gAltdCount == 0 && gIoPrefixCount == 0 &&
         gIoPrefixPendingMark == 0 && gIoPrefixArmedMark == 0;
}

}  // namespace

void NoteTrialReference(const std::string& name, const AsmReference& reference) {
  if (gTrialReferences != nullptr) gTrialReferences->push_back({name, reference});
}

bool PrepareFixedLine(const char* text, PreparedLine* line) {
  if (!ReadyToPrepare()) return false;
  // A line that reports anything (even a note on a number) is never one of
  // fixed bytes: its reports belong to each assembly of it.
  {
    AsmReportHold hold;
    bool plain = ReadsFixedOperands(text) && hold.Held() == 0;
    hold.Drop();
    if (!plain) return false;
  }
  std::vector<TrialReference> references;
  gTrialReferences = &references;
  bool fixed = TryInstruction(text, line);
  gTrialReferences = nullptr;
  return fixed && references.empty();
}

bool PrepareLabelLine(const char* text, const std::string& label, PreparedLabelLine* line) {
  if (!ReadyToPrepare()) return false;
  {
    AsmReportHold hold;
    bool plain = ReadsFixedOperands(text, &label) && hold.Held() == 0;
    hold.Drop();
    if (!plain) return false;
  }
  const ADDR24 address = CurrentCodeAddress();
  std::vector<TrialReference> references;
  gTrialReferences = &references;
  bool fixed = TryInstruction(text, &line->line);
  gTrialReferences = nullptr;
  // One reference, to the label, at a place of the line's own bytes.
  if (!fixed || references.size() != 1 || references[0].name != label) return false;
  const AsmReference& made = references[0].reference;
  for (std::size_t offset = 0; offset < line->line.bytes.size(); ++offset) {
    if (Addr24Step(address, static_cast<i32>(offset)) != made.location) continue;
    line->labelLength = label.size();
    line->reference = made;
    line->reference.location = static_cast<ADDR24>(offset);
    return true;
  }
  return false;
}

bool EmitPreparedLabelLine(const PreparedLabelLine& line, const char* text, const std::string& label, bool debug) {
  if (label.size() != line.labelLength || !PreparedLineFits(line.line)) return false;
  // The reference is recorded while the instruction is read, before its bytes
  // go out, at the address the line starts at.
  AsmReference reference = line.reference;
  reference.location = Addr24Step(CurrentCodeAddress(), static_cast<i32>(line.reference.location));
  reference.line = gAsmSource.line;
  reference.file = gAsmSource.file;
  AsmNames().Reference(label, reference);
  return EmitPreparedLine(line.line, text, debug);
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kAsm, StateLife::kCompile, "asm/prepared_line",
                                            [] { gTrialReferences = nullptr; });
}  // namespace

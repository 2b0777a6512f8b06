#include "asm/prepared_line.h"

#include "asm/asm_encoders.h"
#include "asm/asm_other_cpu.h"
#include "asm/asm_tables.h"
#include "asm/code_bytes.h"
#include "image/emit_cache.h"
#include "image/image_report.h"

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

// The mnemonic of such an encoder, then only register names, numbers and
// operand punctuation.
bool ReadsFixedOperands(const char* text) {
  BeginAsmLine(text);
  NextAsmToken();
  if (gAsmScan.token != kTokIdent) return false;
  const InstructionRow* row = FindMnemonic(*CurrentInstructionTable(), gAsmScan.text.c_str());
  if (row == nullptr || !PutsBytesOnly(row->encoder)) return false;
  for (NextAsmToken(); gAsmScan.token != kTokEnd; NextAsmToken()) {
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
  return true;
}

}  // namespace

bool PrepareFixedLine(const char* text, PreparedLine* line) {
  if (CurrentInstructionTable() == nullptr || AssemblingInstruction() || gAltdCount != 0 || gIoPrefixCount != 0 ||
      gIoPrefixPendingMark != 0 || gIoPrefixArmedMark != 0)
    return false;
  // A line that reports anything (even a note on a number) is never one of
  // fixed bytes: its reports belong to each assembly of it.
  AsmReportHold hold;
  if (!ReadsFixedOperands(text) || hold.Held() != 0) {
    hold.Drop();
    return false;
  }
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

bool EmitPreparedLine(const PreparedLine& line, const char* text, bool debug) {
  if (line.table != CurrentInstructionTable() || AssemblingInstruction() || gAltdCount != 0 || gIoPrefixCount != 0 ||
      gIoPrefixPendingMark != 0 || gIoPrefixArmedMark != 0)
    return false;
  // The scanner stands at the line's end, where a report made while the
  // bytes go out (a full code space) takes its column from.
  BeginAsmLine(text);
  gAsmScan = line.endScan;
  gAsmScan.cursor = line.endOffset >= 0 ? text + line.endOffset : nullptr;
  EndLineContinuation();
  gAsmLineDebug = debug;
  gAsmCurrentRow = line.row;
  gAsmFlags = line.flags;
  SetInstructionColumn(line.column);
  RegisterAsmDebugPoint();
  for (u8 b : line.bytes) EmitCodeByte(b);
  return true;
}

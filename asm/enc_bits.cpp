// Encoders of rotates, shifts and bit operations (the CB page).
#include "asm/asm_expr.h"
#include "asm/asm_line.h"
#include "asm/asm_operands.h"
#include "asm/asm_scanner.h"
#include "image/image_report.h"
#include "asm/asm_encoders.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"

namespace {

// The operation's place in the list of indexed CB form texts.
int FormIndex(i16 cls) {
  // The numbers must keep the order of kIndexedCbForms, and a class not named here counts as srl.
  switch (cls) {
    case kClsFixedMem:
      return 0;  // bit
    case kClsRes:
      return 1;
    case kClsSet:
      return 2;
    case kClsRl:
      return 3;
    case kClsRlc:
      return 4;
    case kClsRr:
      return 5;
    case kClsRrc:
      return 6;
    case kClsSla:
      return 7;
    case kClsSra:
      return 8;
    default:
      return 9;  // srl
  }
}

void WarnIndexedForm(const AssembleRecord& r, int code, int column) {
  // Each operation owns two neighbouring texts: sra with iy gives 2 * 8 + 1 = 17, and the highest
  // result, 19, is the last entry of the table.
  int form = 2 * FormIndex(r.cls) + (code == kRegIY ? 1 : 0);
  ReportNumbered(AsmSeverity::Trivial, kMsgIndexedForm, column, kIndexedCbForms[form]);
}

// Writes CB-page bytes for an operand read by ParseMemOrReg; false when the
// operand has no such form.
bool PutCbOperand(AssembleRecord& r, u8 op, int code, bool parenthesised, i16 displacement, int column) {
  if (parenthesised && (code == kRegIX || code == kRegIY)) {
    WarnIndexedForm(r, code, column);
    IndexPrefix(r, code);
    r.Put(0xCB);
    // On the CB page the displacement goes before the operation byte, unlike in the other indexed
    // forms, where it goes last.
    r.Put(static_cast<u8>(displacement));
    r.Put(static_cast<u8>(op + 6));
    return true;
  }
  if (parenthesised && code == kRegHL) {
    r.Put(0xCB);
    r.Put(static_cast<u8>(op + 6));
    return true;
  }
  // Code 6 is the memory slot, so it is reached only through the parenthesised forms above.
  if (!parenthesised && code >= 0 && code <= 7 && code != kRegMemHl) {
    r.Put(0xCB);
    r.Put(static_cast<u8>(op + code));
    return true;
  }
  return false;
}

}  // namespace

void EncodeRotate(AssembleRecord& r) {
  u8 op = static_cast<u8>(r.opcode);
  // These 16-bit rotates have one-byte opcodes outside the CB page. The register is only peeked
  // at, so a match must still step over it, while a miss rewinds for the ordinary parse.
  if (IsQuendleSet() && (r.cls == kClsRr || r.cls == kClsRl)) {
    ScannerMark mark = MarkScanner(r);
    int code = PeekRegister(r, true);
    bool written = true;
    if (r.cls == kClsRr && code == kRegDE) {
      r.Put(0xFB);
    } else if (r.cls == kClsRr && (code == kRegHL || code == kRegIX || code == kRegIY)) {
      IndexPrefix(r, code);
      r.Put(0xFC);
    } else if (r.cls == kClsRl && code == kRegDE) {
      r.Put(0xF3);
    } else {
      written = false;
    }
    if (written) {
      NextAsmToken();
      return;
    }
    RestoreScanner(r, mark);
  }
  int column = AsmTokenColumn();
  i16 displacement = 0;
  bool parenthesised = false;
  int code = ParseMemOrReg(r, &displacement, true, &parenthesised);
  if (!PutCbOperand(r, op, code, parenthesised, displacement, column) && code <= 9)
    ReportAsmError(kMsgRegisterNotAllowed);
}

void EncodeBitOp(AssembleRecord& r) {
  u8 op = static_cast<u8>(r.opcode);
  int column = AsmTokenColumn();
  // -1 stands for "no usable number", so an unknown name or any other token ends in the same range
  // error as a bit above 7.
  i16 bit = -1;
  if (gAsmScan.token == kTokIdent) {
    if (!GetMacroNumber(gAsmScan.text, &bit)) bit = -1;
  } else if (gAsmScan.token == kTokNumber) {
    bit = static_cast<i16>(gAsmScan.value);
  }
  if (bit < 0 || bit > 7) {
    ReportNumbered(AsmSeverity::Error, kMsgBitNumber, column);
    // Bit 0 lets the operand still be parsed and keeps the opcode sum within its group.
    bit = 0;
  }
  NextAsmToken();
  Expect(',', kMsgCommaExpected);
  column = AsmTokenColumn();
  i16 displacement = 0;
  bool parenthesised = false;
  int code = ParseMemOrReg(r, &displacement, true, &parenthesised);
  // The bit number fills bits 3 to 5: op 0x40 with bit 3 gives 0x58, and register a then makes it
  // 0x5F.
  if (!PutCbOperand(r, static_cast<u8>(op + 8 * bit), code, parenthesised, displacement, column))
    ReportNumbered(AsmSeverity::Error, kMsgInstructionExpected, column);
}

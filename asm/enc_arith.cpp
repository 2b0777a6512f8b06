// Encoders of 8-bit and 16-bit arithmetic and logic, inc and dec.
#include "asm/asm_expr.h"
#include "asm/asm_line.h"
#include "asm/asm_names.h"
#include "asm/asm_operands.h"
#include "asm/asm_scanner.h"
#include "image/image_report.h"
#include "asm/asm_encoders.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"

namespace {

bool StartsRegisterOrMemory() { return gAsmScan.token == '(' || TokenIsRegister(); }

// The 8-bit immediate n of "op n" and "add sp,n": −128 to 255.
u8 Immediate8(AssembleRecord& r) {
  int column = AsmTokenColumn();
  // The operand byte will sit one past Here(), since callers put the opcode only after this
  // returns. The cast comes before the range test: 0xFFFF becomes -1 and passes as 0xFF.
  i16 n = static_cast<i16>(EvalAsmExpression16(Addr24Step(r.Here(), 1), kRefByte, 0));
  if (n < -128 || n > 255) ReportNumbered(AsmSeverity::Error, kMsgValueOutOfRange, column);
  return static_cast<u8>(n);
}

// Writes the register or memory form of an 8-bit operation.
void PutAlu8Operand(AssembleRecord& r, u8 op, int code, bool parenthesised, i16 displacement) {
  if (parenthesised) {
    // The order is prefix, opcode, displacement; without an index register no displacement byte
    // follows.
    bool prefixed = IndexPrefix(r, code);
    r.Put(static_cast<u8>(0x86 + op));
    if (prefixed) r.Put(static_cast<u8>(displacement));
    return;
  }
  if (code < 0 || code > 7) {
    if (code >= 0 && code <= 9) ReportAsmError(kMsgRegisterNotAllowed);
    return;
  }
  // The register code fills the low three bits: op 0x10 with kRegC gives 0x91.
  r.Put(static_cast<u8>(0x80 + op + code));
}

}  // namespace

// Accepts both "op x" and "op a,x". The first operand is parsed as if it were the only one, and a
// comma after it shows that it must have been a. Whatever starts with neither a register nor a
// parenthesis falls through to the immediate form.
void EncodeAlu8With(AssembleRecord& r, u8 op) {
  if (StartsRegisterOrMemory()) {
    i16 displacement = 0;
    bool parenthesised = false;
    int code = ParseMemOrReg(r, &displacement, true, &parenthesised);
    if (gAsmScan.token != ',') {
      PutAlu8Operand(r, op, code, parenthesised, displacement);
      return;
    }
    if (code != kRegA || parenthesised) ReportAsmError(kMsgRegisterNotAllowed);
    NextAsmToken();
    if (StartsRegisterOrMemory()) {
      code = ParseMemOrReg(r, &displacement, false, &parenthesised);
      PutAlu8Operand(r, op, code, parenthesised, displacement);
      return;
    }
  }
  u8 n = Immediate8(r);
  r.Put(static_cast<u8>(0xC6 + op));
  r.Put(n);
}

void EncodeAlu8(AssembleRecord& r) { EncodeAlu8With(r, static_cast<u8>(r.opcode)); }

// The low opcode byte is the base of the hl forms, or the 8-bit operation of and/or on the
// Quendle; the high byte is the 8-bit operation used when a comes first.
void EncodeAddGroup(AssembleRecord& r) {
  u8 op1 = static_cast<u8>(r.opcode);
  u8 op2 = static_cast<u8>(r.opcode >> 8);
  bool logic = r.cls == kClsAnd || r.cls == kClsOr;
  if (IsQuendleSet()) {
    // The Quendle's own forms are tried on a peeked register; the mark lets the ordinary parse
    // start over when none fits.
    ScannerMark mark = MarkScanner(r);
    int code = PeekRegister(r, true);
    bool prefixed = IndexPrefixAsHl(r, &code);
    if ((code == kRegDE || code == kRegHL) && (logic || r.cls == kClsBool)) {
      NextAsmToken();
      if (r.cls == kClsBool) {
        r.Put(0xCC);
        return;
      }
      Expect(',', kMsgCommaExpected);
      if (ParseRegister(r, false) != kRegDE) ReportAsmError(kMsgRegisterNotAllowed);
      r.Put(r.cls == kClsAnd ? 0xDC : 0xEC);
      return;
    }
    if (code == kRegSP && r.cls == kClsAdd && !prefixed) {
      NextAsmToken();
      Expect(',', kMsgCommaExpected);
      u8 n = Immediate8(r);
      r.Put(0x27);
      r.Put(n);
      return;
    }
    // The common path reads the operand again.
    RestoreScanner(r, mark);
    if (logic) {
      EncodeAlu8With(r, op1);
      return;
    }
    if (r.cls == kClsBool) {
      // bool has only the 16-bit forms.
      ReportAsmError(kMsgRegisterNotAllowed);
      while (gAsmScan.token != kTokEnd && gAsmScan.token != '$') NextAsmToken();
      return;
    }
  }
  int code = ParseRegister(r, true);
  Expect(',', kMsgCommaExpected);
  if (code == kRegA) {
    EncodeAlu8With(r, op2);
    return;
  }
  if (code == kRegHL) {
    int rr = ParseRegister(r, false);
    if (rr < kRegBC || rr > kRegSP) ReportAsmError(kMsgRegisterNotAllowed);
    if (r.cls != kClsAdd) r.Put(0xED);
    // Pairs bc to sp give 0 to 3 in bits 4 and 5: de with op1 0x09 gives 0x19. The mask keeps a
    // register already reported as an error from spilling into other opcode bits.
    r.Put(static_cast<u8>(op1 + 16 * ((rr - kRegBC) & 3)));
    return;
  }
  if ((code == kRegIX || code == kRegIY) && r.cls == kClsAdd) {
    int rr = ParseRegister(r, false);
    // Under an index prefix the hl slot means the index register itself, so add ix,ix becomes the
    // prefix and 0x29, while hl as source is refused.
    if (rr == code) {
      rr = kRegHL;
    } else if (rr != kRegBC && rr != kRegDE && rr != kRegSP) {
      ReportAsmError(kMsgRegisterNotAllowed);
    }
    IndexPrefix(r, code);
    r.Put(static_cast<u8>(0x09 + 16 * ((rr - kRegBC) & 3)));
    return;
  }
  ReportAsmError(kMsgRegisterNotAllowed);
}

// op1 is the base for register pairs, in steps of 16, and op2 the base for 8-bit operands, in
// steps of 8, where slot 6 is memory. The ix and iy forms reuse the hl slot, 0x20 above op1,
// behind their prefix.
void EncodeIncDec(AssembleRecord& r) {
  u8 op1 = static_cast<u8>(r.opcode);
  u8 op2 = static_cast<u8>(r.opcode >> 8);
  if (gAsmScan.token == '(') {
    i16 displacement = 0;
    int code = ParseMemOrReg(r, &displacement, false);
    bool prefixed = IndexPrefix(r, code);
    r.Put(static_cast<u8>(op2 + 8 * 6));
    if (prefixed) r.Put(static_cast<u8>(displacement));
    return;
  }
  int code = ParseRegister(r, true);
  if (code >= 0 && code <= 7 && code != kRegMemHl) {
    r.Put(static_cast<u8>(op2 + 8 * code));
  } else if (code >= kRegBC && code <= kRegSP) {
    r.Put(static_cast<u8>(op1 + 16 * (code - kRegBC)));
  } else if (code == kRegIX || code == kRegIY) {
    IndexPrefix(r, code);
    r.Put(static_cast<u8>(op1 + 0x20));
  } else {
    ReportAsmError(kMsgRegisterNotAllowed);
  }
}

// Encoders of push and pop, exchanges, and the Z180's I/O, test and
// multiply instructions.
#include <strings.h>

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

// The port number of in, in0, out and out0: −127 to 255.
u8 PortNumber(AssembleRecord& r, int offset) {
  int column = AsmTokenColumn();
  // The port is evaluated before the opcode is put, so the caller passes the distance from the
  // instruction's start to the port byte.
  i16 n = static_cast<i16>(EvalAsmExpression16(Addr24Step(r.address, offset), kRefByte, 0));
  if (n < -127 || n > 255) ReportNumbered(AsmSeverity::Error, kMsgValueOutOfRange, column);
  return static_cast<u8>(n);
}

// Looks at the token without consuming it, so a port expression can still be read from the same
// place.
bool TokenIsRegisterC() { return gAsmScan.token == kTokIdent && LookupRegisterName(gAsmScan.text.c_str()) == kRegC; }

// Whether an alternate mark follows the current token.
bool MarkFollows() {
  // The whole scanner state is put back, so the lookahead has no effect on later parsing.
  AsmScannerState saved = gAsmScan;
  NextAsmToken();
  bool mark = gAsmScan.token == '\'';
  gAsmScan = saved;
  return mark;
}

int Register8(AssembleRecord& r, bool destination) {
  int code = ParseRegister(r, destination);
  if (code > 7 || code == kRegMemHl) ReportAsmError(kMsgRegisterNotAllowed);
  // The mask keeps the opcode arithmetic within its 3-bit field even after a wrong register was
  // reported.
  return code & 7;
}

}  // namespace

void EncodePushPop(AssembleRecord& r) {
  bool push = r.cls == kClsPush;
  // ip is matched by its spelling before ParseRegister is reached, and outside the Quendle set it
  // is treated like other operands.
  if (IsQuendleSet() && gAsmScan.token == kTokIdent && strcasecmp(gAsmScan.text.c_str(), "ip") == 0) {
    r.Put(0xED);
    r.Put(push ? 0x76 : 0x7E);
    NextAsmToken();
    return;
  }
  // pop writes its register, so there it counts as a destination.
  int code = ParseRegister(r, !push);
  int qq = 0;
  switch (code) {
    case kRegBC:
      qq = 0;
      break;
    case kRegDE:
      qq = 1;
      break;
    case kRegHL:
    case kRegIX:
    case kRegIY:
      // ix and iy share the slot of hl and differ by the prefix put below.
      qq = 2;
      break;
    case kRegAF:
      qq = 3;
      break;
    default:
      ReportAsmError(kMsgRegisterNotAllowed);
      return;
  }
  IndexPrefix(r, code);
  // push ix is DD E5 (0xC5 + 32), and pop af is F1 (0xC1 + 48).
  r.Put(static_cast<u8>((push ? 0xC5 : 0xC1) + 16 * qq));
}

void EncodeEx(AssembleRecord& r) {
  if (gAsmScan.token == '(') {
    NextAsmToken();
    if (ParseRegister(r, false) != kRegSP) ReportAsmError(kMsgRegisterNotAllowed);
    Expect(')', kMsgCloseParenExpected);
    Expect(',', kMsgCommaExpected);
    int code = ParseRegister(r, true);
    // Decided before RequireHlFamily, which gets `code` by address.
    bool index = code == kRegIX || code == kRegIY;
    RequireHlFamily(r, &code);
    // On the Quendle set a bare E3 is the exchange of DE' with hl, encoded further down, so ex
    // (sp),hl needs ED 54 there. ix and iy keep E3.
    if (IsQuendleSet() && !index) {
      r.Put(0xED);
      r.Put(0x54);
    } else {
      r.Put(0xE3);
    }
    return;
  }
  // Only a written mark names DE' (opcode E3). An altd prefix in force writes
  // the exchange's HL' instead: altd ex de,hl is 76 EB, DE with HL'.
  bool markedDe = MarkFollows();
  int first = ParseRegister(r, true);
  if (first != kRegDE && first != kRegAF) {
    ReportAsmError(kMsgRegisterNotAllowed);
    return;
  }
  if (first == kRegDE && markedDe) {
    if (!IsQuendleSet()) {
      ReportAsmError(kMsgRegisterNotAllowed);
    } else if (r.Count() > 0 && r.Last() == 0x76) {
      // The mark's altd byte: DE' belongs to the opcode.
      r.Unput();
    }
  }
  Expect(',', kMsgCommaExpected);
  int second = ParseRegister(r, true);
  if (first == kRegDE) {
    if (second != kRegHL) ReportAsmError(kMsgRegisterNotAllowed);
    r.Put(markedDe && IsQuendleSet() ? 0xE3 : 0xEB);
    return;
  }
  // The second af must carry the mark: ex af,af' is accepted and ex af,af is reported.
  if (second != kRegAF || r.alternate == 0) ReportAsmError(kMsgRegisterNotAllowed);
  // Opcode 08 already names af', so the altd byte that the mark put is taken off again.
  if (IsQuendleSet() && r.alternate != 0 && r.Count() > 0 && r.Last() == 0x76) r.Unput();
  r.Put(0x08);
}

void EncodeIn(AssembleRecord& r) {
  bool in0 = r.cls == kClsIn0;
  int code = Register8(r, true);
  Expect(',', kMsgCommaExpected);
  Expect('(', kMsgOpenParenExpected);
  if (TokenIsRegisterC()) {
    if (in0) {
      ReportAsmError(kMsgNumberExpected);
    }
    NextAsmToken();
    Expect(')', kMsgCloseParenExpected);
    r.Put(0xED);
    // in a,(c) is ED 78: 0x40 + 8 * 7.
    r.Put(static_cast<u8>(0x40 + 8 * code));
    return;
  }
  // in0 has two bytes ahead of the port, ED and the register opcode; plain in has one, DB.
  u8 port = PortNumber(r, in0 ? 2 : 1);
  Expect(')', kMsgCloseParenExpected);
  if (in0) {
    r.Put(0xED);
    r.Put(static_cast<u8>(0x00 + 8 * code));
  } else {
    // The form with a port number has no register field, so it serves a alone.
    if (code != kRegA) ReportAsmError(kMsgRegisterNotAllowed);
    r.Put(0xDB);
  }
  r.Put(port);
}

void EncodeOut(AssembleRecord& r) {
  bool out0 = r.cls == kClsOut0;
  Expect('(', kMsgOpenParenExpected);
  if (TokenIsRegisterC()) {
    if (out0) ReportAsmError(kMsgNumberExpected);
    NextAsmToken();
    Expect(')', kMsgCloseParenExpected);
    Expect(',', kMsgCommaExpected);
    int code = Register8(r, false);
    r.Put(0xED);
    r.Put(static_cast<u8>(0x41 + 8 * code));
    return;
  }
  // The port is written before the register, so it is evaluated now and held until the opcode is
  // put. The offset must match the opcode length chosen below.
  u8 port = PortNumber(r, out0 ? 2 : 1);
  Expect(')', kMsgCloseParenExpected);
  Expect(',', kMsgCommaExpected);
  int code = Register8(r, false);
  if (out0) {
    r.Put(0xED);
    // out0 (n),a is ED 39 and then the port: 0x01 + 8 * 7.
    r.Put(static_cast<u8>(0x01 + 8 * code));
  } else {
    if (code != kRegA) ReportAsmError(kMsgRegisterNotAllowed);
    r.Put(0xD3);
  }
  r.Put(port);
}

void EncodeTst(AssembleRecord& r) {
  if (gAsmScan.token == '(') {
    i16 displacement = 0;
    if (ParseMemOrReg(r, &displacement, false) != kRegHL) ReportAsmError(kMsgRegisterNotAllowed);
    r.Put(0xED);
    // This is the register formula below with code 6, the slot for memory at hl: 0x04 + 48.
    r.Put(0x34);
    return;
  }
  if (TokenIsRegister()) {
    int code = Register8(r, false);
    r.Put(0xED);
    r.Put(static_cast<u8>(0x04 + 8 * code));
    return;
  }
  int column = AsmTokenColumn();
  i16 n = ParseNumber();
  // Signed and unsigned bytes are both accepted: -1 puts FF, the same as 255. A value outside the
  // range is reported, and its low byte is still put.
  if (n < -128 || n > 255) ReportNumbered(AsmSeverity::Error, kMsgValueOutOfRange, column);
  r.Put(0xED);
  r.Put(0x64);
  r.Put(static_cast<u8>(n));
}

void EncodeTstio(AssembleRecord& r) {
  int column = AsmTokenColumn();
  i16 n = ParseNumber();
  if (n < -128 || n > 255) ReportNumbered(AsmSeverity::Error, kMsgValueOutOfRange, column);
  r.Put(0xED);
  r.Put(0x74);
  r.Put(static_cast<u8>(n));
}

void EncodeMlt(AssembleRecord& r) {
  // The pair is parsed as a destination because it receives the product of its two halves.
  int code = ParseRegister(r, true);
  if (code < kRegBC || code > kRegSP) {
    ReportAsmError(kMsgRegisterNotAllowed);
    return;
  }
  r.Put(0xED);
  // mlt bc is ED 4C and mlt sp is ED 7C. The range check above keeps the 2-bit pair field from
  // overflowing.
  r.Put(static_cast<u8>(0x4C + 16 * (code - kRegBC)));
}

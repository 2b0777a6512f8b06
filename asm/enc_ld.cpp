// The load encoder: every pair of operand classes of `ld`.
#include <string>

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

// Encodes `ld` and `ldp` by first classifying the operands and then choosing an opcode for the
// pair. EncodeLd parses both sides into LdOperand values and passes them to EncodeLoadToRegister
// or EncodeStore, depending on whether the destination is a register. Addresses and immediates are
// not evaluated while parsing: their scanner state is kept and replayed once the opcode bytes are
// put, because a reference needs the final place of its bytes. EncodeLdp parses its own operands
// but sets a destination address aside in the same way.
enum class LdKind { None, Reg, RegInd, Indexed, StackIndexed, Absolute, Immediate };

// A parsed operand. Kind None means that parsing failed and the error is already reported.
struct LdOperand {
  LdKind kind = LdKind::None;
  // Stays -1 for absolute and immediate operands, which no register test accepts.
  int reg = -1;
  std::string name;  // the register's name as written (i and r differ from iir and eir on the Z180)
  // Copied from the record right after this operand is parsed, so that parsing the other operand
  // cannot change it.
  bool alternate = false;
  i16 displacement = 0;
  AsmScannerState expression;  // where an absolute address or an immediate starts
};

// Leaves out kRegMemHl, whose slot in the 8-bit opcodes means memory at hl; that operand arrives
// here as RegInd.
bool Is8(int reg) { return reg >= 0 && reg <= 7 && reg != kRegMemHl; }
// Relies on bc, de, hl and sp having consecutive codes, since opcodes are computed as 16 * (reg -
// kRegBC).
bool IsPair(int reg) { return reg >= kRegBC && reg <= kRegSP; }
bool IsHlFamily(int reg) { return reg == kRegHL || reg == kRegIX || reg == kRegIY; }

// i and r in the Z180 set (not iir, eir, nor the Quendle set's aliases).
bool IsZ180Special(const LdOperand& o) {
  if (IsQuendleSet()) return false;
  return o.name == "i" || o.name == "I" || o.name == "r" || o.name == "R";
}

// Leaves the scanner after the operand, except for an immediate, where it stays on the first token
// of the expression.
LdOperand ParseLdOperand(AssembleRecord& r, bool destination) {
  LdOperand o;
  if (gAsmScan.token == '(') {
    gAsmFlags.memoryAccess = true;
    NextAsmToken();
    // The name is looked up without consuming it, so a register not accepted here, such as sp
    // outside the Quendle set, falls through to Absolute with its expression intact.
    int reg = TokenIsRegister() ? LookupRegisterName(gAsmScan.text.c_str()) : -1;
    if (reg == kRegBC || reg == kRegDE || reg == kRegHL || reg == kRegIX || reg == kRegIY ||
        (reg == kRegSP && IsQuendleSet())) {
      NextAsmToken();
      o.reg = reg;
      // (hl) is RegInd but (hl+5) is Indexed. (ix) and (iy) are Indexed even with nothing added,
      // as their opcodes carry a displacement byte in any case.
      if (reg == kRegBC || reg == kRegDE || (reg == kRegHL && gAsmScan.token == ')')) {
        o.kind = LdKind::RegInd;
      } else if (reg == kRegSP) {
        o.kind = LdKind::StackIndexed;
        if (gAsmScan.token == '-') ReportAsmError(kMsgNegativeSpOffset);
        o.displacement = EvalDisplacement(true);
      } else {
        o.kind = LdKind::Indexed;
        o.displacement = EvalDisplacement();
      }
      Expect(')', kMsgCloseParenExpected);
      return o;
    }
    o.kind = LdKind::Absolute;
    // Kept for later: the opcode may take one or two bytes, depending on the other operand, and
    // that decides where the address word lies.
    o.expression = gAsmScan;
    SkipToClosingParenthesis();
    Expect(')', kMsgCloseParenExpected);
    return o;
  }
  if (TokenIsRegister()) {
    o.kind = LdKind::Reg;
    // Must be read before ParseRegister moves the scanner on.
    o.name = gAsmScan.text;
    o.reg = ParseRegister(r, destination);
    o.alternate = r.alternate != 0;
    return o;
  }
  if (destination) {
    ReportAsmError(kMsgRegisterExpected);
    return o;
  }
  o.kind = LdKind::Immediate;
  o.expression = gAsmScan;
  return o;
}

// Writes the 16-bit value of an operand's expression at the next byte.
void PutWordOperand(AssembleRecord& r, const LdOperand& o) {
  AsmScannerState after = gAsmScan;
  gAsmScan = o.expression;
  // Evaluated before either Put, so the reference points at the low byte.
  u16 word = EvalAsmExpression16(r.Here(), kRefWord, 0);
  AsmScannerState inner = gAsmScan;
  // An immediate is still unread, so scanning goes on behind it. An absolute address was already
  // skipped, so the scanner returns to where it stood.
  gAsmScan = o.kind == LdKind::Immediate ? inner : after;
  r.Put(static_cast<u8>(word));
  r.Put(static_cast<u8>(word >> 8));
}

// Writes the 8-bit immediate of a source operand at the next byte.
void PutByteOperand(AssembleRecord& r, const LdOperand& o, bool checked) {
  gAsmScan = o.expression;
  int column = AsmTokenColumn();
  i16 n = static_cast<i16>(EvalAsmExpression16(r.Here(), kRefByte, 0));
  // Stores ask for this check and register loads do not: ld a,300 quietly puts 2C, the low byte of
  // 0x12C. A reported value is still put.
  if (checked && (n < -127 || n > 255)) ReportNumbered(AsmSeverity::Error, kMsgValueOutOfRange, column);
  r.Put(static_cast<u8>(n));
}

// The displacement follows the opcode directly: ld b,(ix+5) is DD 46 05.
void PutIndexed(AssembleRecord& r, int indexReg, u8 opcode, i16 displacement) {
  IndexPrefix(r, indexReg);
  r.Put(opcode);
  r.Put(static_cast<u8>(displacement));
}

// hl with (ix+d), (iy+d) or (hl+d) on the Quendle set: E4/F4 d with the
// prefix that names the base register (none for ix).
void PutHlIndexed(AssembleRecord& r, int base, u8 opcode, i16 displacement) {
  if (base == kRegIY) r.Put(0xFD);
  if (base == kRegHL) r.Put(0xDD);
  r.Put(opcode);
  r.Put(static_cast<u8>(displacement));
}

// Drops the 76 byte that an alternate mark put in front.
void TakeBackAltd(AssembleRecord& r, size_t at) {
  // `at` is the buffer size from before the operands were parsed, so a 76 found there was put by
  // this instruction.
  if (r.buffer->bytes.size() > at && r.buffer->bytes[at] == 0x76)
    r.buffer->bytes.erase(r.buffer->bytes.begin() + static_cast<long>(at));
}

// Returns false for a pair that has no encoding, which EncodeLd then reports. True means the bytes
// were put or a more exact error was already reported, so that nothing is reported twice.
bool EncodeLoadToRegister(AssembleRecord& r, const LdOperand& d, LdOperand& s, size_t start) {
  int dr = d.reg;
  bool q = IsQuendleSet();
  switch (s.kind) {
    case LdKind::Reg: {
      int sr = s.reg;
      if (Is8(dr) && Is8(sr)) {
        // Register codes fill two 3-bit fields: ld a,b is 0x40 + 8 * 7 + 0 = 78.
        r.Put(static_cast<u8>(0x40 + 8 * dr + sr));
      } else if ((dr == kRegI || dr == kRegR) && sr == kRegA) {
        r.Put(0xED);
        bool iLike = dr == kRegI;
        // One register code has two meanings, told apart by the spelling: i on the Z180 set gives
        // 47, while other names of the same code give 4F.
        if (IsZ180Special(d))
          r.Put(iLike ? 0x47 : 0x4F);
        else
          r.Put(iLike ? 0x4F : 0x47);
      } else if (dr == kRegA && (sr == kRegI || sr == kRegR)) {
        r.Put(0xED);
        bool iLike = sr == kRegI;
        if (IsZ180Special(s))
          r.Put(iLike ? 0x57 : 0x5F);
        else
          r.Put(iLike ? 0x5F : 0x57);
      } else if (dr == kRegSP && IsHlFamily(sr)) {
        IndexPrefix(r, sr);
        r.Put(0xF9);
      } else if (q && (dr == kRegIX || dr == kRegIY) && sr == kRegHL) {
        // The prefix names the index register in both directions; the last byte, 7D or 7C, tells
        // which way the value moves.
        IndexPrefix(r, dr);
        r.Put(0x7D);
      } else if (q && dr == kRegHL && (sr == kRegIX || sr == kRegIY)) {
        IndexPrefix(r, sr);
        r.Put(0x7C);
      } else if (q && dr == kRegXPC && sr == kRegA) {
        r.Put(0xED);
        r.Put(0x67);
      } else if (q && dr == kRegA && sr == kRegXPC) {
        r.Put(0xED);
        r.Put(0x77);
      } else if (q && d.alternate && (dr == kRegBC || dr == kRegDE || dr == kRegHL) && (sr == kRegBC || sr == kRegDE)) {
        // These opcodes name the alternate pair themselves, so the altd byte from the mark must
        // go. For example ld hl',bc is ED 69: 0x49 + 16 * 2.
        TakeBackAltd(r, start);
        r.Put(0xED);
        r.Put(static_cast<u8>((sr == kRegBC ? 0x49 : 0x41) + 16 * (dr - kRegBC)));
      } else {
        return false;
      }
      return true;
    }
    case LdKind::RegInd:
      if (s.reg == kRegBC || s.reg == kRegDE) {
        if (dr != kRegA) {
          ReportAsmError(kMsgRegisterNotAllowed);
          return true;
        }
        r.Put(s.reg == kRegBC ? 0x0A : 0x1A);
        return true;
      }
      // What is left is (hl), which loads 8-bit registers; hl from (hl) on the Quendle set was
      // already turned into Indexed by EncodeLd.
      if (!Is8(dr)) return false;
      r.Put(static_cast<u8>(0x46 + 8 * dr));
      return true;
    case LdKind::Indexed:
      if (q && dr == kRegHL) {
        PutHlIndexed(r, s.reg, 0xE4, s.displacement);
        return true;
      }
      // (hl+d) loads nothing but hl, which was handled above.
      if (s.reg == kRegHL || !Is8(dr)) return false;
      PutIndexed(r, s.reg, static_cast<u8>(0x46 + 8 * dr), s.displacement);
      return true;
    case LdKind::StackIndexed:
      // No check of the instruction set is needed: ParseLdOperand makes this kind on the Quendle
      // set alone.
      if (!IsHlFamily(dr)) return false;
      IndexPrefix(r, dr);
      r.Put(0xC4);
      r.Put(static_cast<u8>(s.displacement));
      return true;
    case LdKind::Absolute:
      if (dr == kRegA) {
        r.Put(0x3A);
      } else if (IsHlFamily(dr)) {
        // Tested before the ED group, so hl gets the short form 2A and ix gets DD 2A.
        IndexPrefix(r, dr);
        r.Put(0x2A);
      } else if (dr == kRegBC || dr == kRegDE || dr == kRegSP) {
        r.Put(0xED);
        // ld de,(nn) is ED 5B and ld sp,(nn) is ED 7B.
        r.Put(static_cast<u8>(0x4B + 16 * (dr - kRegBC)));
      } else {
        ReportAsmError(kMsgRegisterNotAllowed);
        return true;
      }
      PutWordOperand(r, s);
      return true;
    case LdKind::Immediate:
      if (Is8(dr)) {
        r.Put(static_cast<u8>(0x06 + 8 * dr));
        PutByteOperand(r, s, false);
      } else if (IsPair(dr)) {
        // ld de,0x1234 becomes 11 34 12.
        r.Put(static_cast<u8>(0x01 + 16 * (dr - kRegBC)));
        PutWordOperand(r, s);
      } else if (dr == kRegIX || dr == kRegIY) {
        IndexPrefix(r, dr);
        r.Put(0x21);
        PutWordOperand(r, s);
      } else {
        ReportAsmError(kMsgRegisterNotAllowed);
      }
      return true;
    default:
      return false;
  }
}

// Handles memory destinations, with the same meaning of the result as EncodeLoadToRegister. `end`
// is the scanner position after both operands.
bool EncodeStore(AssembleRecord& r, const LdOperand& d, const LdOperand& s, const AsmScannerState& end) {
  bool q = IsQuendleSet();
  int sr = s.reg;
  switch (d.kind) {
    case LdKind::RegInd:
      if (d.reg == kRegBC || d.reg == kRegDE) {
        if (s.kind != LdKind::Reg) return false;
        if (sr != kRegA) {
          ReportAsmError(kMsgRegisterNotAllowed);
          return true;
        }
        r.Put(d.reg == kRegBC ? 0x02 : 0x12);
        return true;
      }
      if (s.kind == LdKind::Reg && Is8(sr)) {
        // ld (hl),a is 77. Is8 keeps out code 6, which would give 76, a different instruction.
        r.Put(static_cast<u8>(0x70 + sr));
        return true;
      }
      if (s.kind == LdKind::Immediate) {
        r.Put(0x36);
        PutByteOperand(r, s, true);
        return true;
      }
      return false;
    case LdKind::Indexed:
      if (q && s.kind == LdKind::Reg && sr == kRegHL) {
        PutHlIndexed(r, d.reg, 0xF4, d.displacement);
        return true;
      }
      if (d.reg == kRegHL) return false;
      if (s.kind == LdKind::Reg && Is8(sr)) {
        PutIndexed(r, d.reg, static_cast<u8>(0x70 + sr), d.displacement);
        return true;
      }
      if (s.kind == LdKind::Immediate) {
        // The displacement goes before the immediate: ld (ix+2),5 is DD 36 02 05.
        PutIndexed(r, d.reg, 0x36, d.displacement);
        PutByteOperand(r, s, true);
        return true;
      }
      return false;
    case LdKind::StackIndexed:
      if (s.kind != LdKind::Reg || !IsHlFamily(sr)) return false;
      IndexPrefix(r, sr);
      r.Put(0xD4);
      r.Put(static_cast<u8>(d.displacement));
      return true;
    case LdKind::Absolute:
      if (s.kind != LdKind::Reg) return false;
      if (sr == kRegA) {
        r.Put(0x32);
      } else if (IsHlFamily(sr)) {
        IndexPrefix(r, sr);
        r.Put(0x22);
      } else if (sr == kRegBC || sr == kRegDE || sr == kRegSP) {
        r.Put(0xED);
        r.Put(static_cast<u8>(0x43 + 16 * (sr - kRegBC)));
      } else {
        ReportAsmError(kMsgRegisterNotAllowed);
        return true;
      }
      PutWordOperand(r, d);
      // The address was read from inside the destination's parentheses; the line must go on after
      // the source.
      gAsmScan = end;
      return true;
    default:
      return false;
  }
}

}  // namespace

void EncodeLd(AssembleRecord& r) {
  // Taken before the destination is parsed, since its alternate mark may already put a 76 byte.
  size_t start = r.buffer->bytes.size();
  int column = AsmTokenColumn();
  LdOperand d = ParseLdOperand(r, true);
  if (d.kind == LdKind::None) return;
  if (!Expect(',', kMsgCommaExpected)) return;
  LdOperand s = ParseLdOperand(r, false);
  if (s.kind == LdKind::None) return;
  // (hl) paired with hl is (hl+0) on the Quendle set.
  if (IsQuendleSet()) {
    if (d.kind == LdKind::RegInd && d.reg == kRegHL && s.kind == LdKind::Reg && s.reg == kRegHL)
      d.kind = LdKind::Indexed;
    if (s.kind == LdKind::RegInd && s.reg == kRegHL && d.kind == LdKind::Reg && d.reg == kRegHL)
      s.kind = LdKind::Indexed;
  }
  AsmScannerState end = gAsmScan;
  bool done = d.kind == LdKind::Reg ? EncodeLoadToRegister(r, d, s, start) : EncodeStore(r, d, s, end);
  if (!done) {
    ReportNumbered(AsmSeverity::Error, kMsgInstructionExpected, column);
    // Other operands were consumed when parsed; an immediate is still unread if no encoder took
    // it.
    if (s.kind == LdKind::Immediate) {
      // The immediate is passed over.
      while (gAsmScan.token != kTokEnd && gAsmScan.token != '$') NextAsmToken();
    }
  }
}

// The last opcode byte gives the form: 64 stores hl through a register, 65 stores to an address,
// 6C loads hl through a register and 6D loads from an address. The prefix names the hl, ix or iy
// involved.
void EncodeLdp(AssembleRecord& r) {
  // Unlike the plain loads, hl needs a prefix here too, ED. A wrong register also gets ED after
  // its error is reported.
  auto prefixOf = [](int reg) -> u8 { return reg == kRegIX ? 0xDD : reg == kRegIY ? 0xFD : 0xED; };
  if (gAsmScan.token == '(') {
    gAsmFlags.memoryAccess = true;
    NextAsmToken();
    if (TokenIsRegister()) {
      int inner = ParseRegister(r, false);
      if (!IsHlFamily(inner)) ReportAsmError(kMsgRegisterNotAllowed);
      Expect(')', kMsgCloseParenExpected);
      Expect(',', kMsgCommaExpected);
      if (ParseRegister(r, false) != kRegHL) ReportAsmError(kMsgRegisterNotAllowed);
      r.Put(prefixOf(inner));
      r.Put(0x64);
      return;
    }
    if (gAsmScan.token != kTokIdent && gAsmScan.token != kTokNumber) {
      ReportAsmError(kMsgOperandExpected);
      return;
    }
    // The source register decides the prefix but is written after the address, so the address
    // waits until both opcode bytes are put.
    AsmScannerState address = gAsmScan;
    SkipToClosingParenthesis();
    Expect(')', kMsgCloseParenExpected);
    Expect(',', kMsgCommaExpected);
    int source = ParseRegister(r, false);
    if (!IsHlFamily(source)) ReportAsmError(kMsgRegisterNotAllowed);
    r.Put(prefixOf(source));
    r.Put(0x65);
    AsmScannerState end = gAsmScan;
    gAsmScan = address;
    u16 word = EvalAsmExpression16(r.Here(), kRefWord, 0);
    r.Put(static_cast<u8>(word));
    r.Put(static_cast<u8>(word >> 8));
    gAsmScan = end;
    return;
  }
  if (gAsmScan.token != kTokIdent) {
    ReportAsmError(kMsgOperandExpected);
    return;
  }
  int dest = ParseRegister(r, true);
  if (!IsHlFamily(dest)) ReportAsmError(kMsgRegisterNotAllowed);
  Expect(',', kMsgCommaExpected);
  if (!Expect('(', kMsgOpenParenExpected)) return;
  gAsmFlags.memoryAccess = true;
  if (TokenIsRegister()) {
    int inner = ParseRegister(r, false);
    // The pointer may be hl, ix or iy, but the value can go to hl alone.
    if (!IsHlFamily(inner) || dest != kRegHL) ReportAsmError(kMsgRegisterNotAllowed);
    Expect(')', kMsgCloseParenExpected);
    r.Put(prefixOf(inner));
    r.Put(0x6C);
    return;
  }
  r.Put(prefixOf(dest));
  r.Put(0x6D);
  // The destination came first and has fixed the prefix, so the address can be evaluated in place.
  u16 word = EvalAsmExpression16(r.Here(), kRefWord, 0);
  r.Put(static_cast<u8>(word));
  r.Put(static_cast<u8>(word >> 8));
  Expect(')', kMsgCloseParenExpected);
}

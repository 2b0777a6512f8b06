// Encoders of jumps and calls: the targets go to the branch emitters, which
// choose the form that reaches them; relative jumps are encoded here.
#include <string>

#include "asm/asm_expr.h"
#include "asm/asm_line.h"
#include "asm/asm_names.h"
#include "asm/asm_operands.h"
#include "asm/asm_other_cpu.h"
#include "asm/prepared_line.h"
#include "asm/asm_scanner.h"
#include "asm/assembler_host.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "asm/asm_encoders.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"

namespace {

// A branch target: its value now, and the name still to be defined.
struct BranchTarget {
  // For an undefined target this value is kept as the addend of its reference.
  ADDR24 value = 0;
  bool undefined = false;
  std::string name;
};

BranchTarget EvalTarget() {
  BranchTarget t;
  t.value = EvalAsmExpressionDefined(&t.undefined, &t.name);
  return t;
}

// Records the reference of a target not yet defined at the branch's real
// operand site, so that the branch is completed where it was emitted.
void ReferenceBranch(const BranchTarget& t, ADDR24 site, u16 kind, u8 opcode, bool longCall, i32 bank) {
  if (!t.undefined) return;
  AsmReference ref;
  ref.location = site;
  ref.kind = static_cast<u16>(kind | kRefTableBits);
  ref.addend = static_cast<u16>(t.value);
  ref.opcode = opcode;
  ref.longCall = longCall;
  ref.bank = bank;
  ref.line = gAsmSource.line;
  ref.file = gAsmSource.file;
  // A trial only notes the reference, so the name table stays untouched.
  if (AsmTrialActive()) {
    NoteTrialReference(t.name, ref);
    return;
  }
  AsmNames().Reference(t.name, ref);
}

// lcall bank,target: the first operand is the bank.
void EncodeLcallWithBank(AssembleRecord& r) {
  // The caller has checked that the current token is a number, which makes its value the bank.
  i32 bank = gAsmScan.value;
  NextAsmToken();
  if (gAsmScan.token == kTokEnd || gAsmScan.token == '$') {
    ReportNumbered(AsmSeverity::Error, kMsgTargetAddressExpected, AsmTokenColumn());
    if (AsmTrialActive()) return;
    RegisterAsmDebugPoint();
    ADDR24 site = 0;
    AsmHost().EmitCall(0, 0xCF, &site, nullptr);
    r.MarkEmitted();
    return;
  }
  Expect(',', kMsgCommaExpected);
  ADDR24 target = 0;
  BranchTarget t;
  if (gAsmScan.token == kTokNumber) {
    // Here t keeps its defaults, so ReferenceBranch below records nothing for a numeric target.
    target = MakeAddr24(static_cast<u32>(bank), static_cast<u32>(gAsmScan.value));
    NextAsmToken();
  } else {
    int column = AsmTokenColumn();
    t = EvalTarget();
    // The bank operand replaces whatever bank the symbol's address carries; only the logical part
    // is kept.
    target = MakeAddr24(static_cast<u32>(bank), Addr24Logical(t.value));
    if (!t.undefined && Addr24Logical(target) >= gXmemWindowStart)
      ReportNumbered(AsmSeverity::Serious, kMsgLongCallToXmem, column);
  }
  // A trial stops once the operands are read, before the debug point and the host's call emitter.
  if (AsmTrialActive()) return;
  RegisterAsmDebugPoint();
  ADDR24 site = 0;
  AsmHost().EmitCall(target, 0xCF, &site, nullptr);
  ReferenceBranch(t, site, kRefLongJump, 0, true, bank);
  r.MarkEmitted();
}

}  // namespace

void EncodeJp(AssembleRecord& r) {
  if (r.cls != kClsLjp && gAsmScan.token == '(') {
    NextAsmToken();
    int code = ParseRegister(r, false);
    // IndexPrefix puts the prefix for ix or iy and returns false for others, of which only hl is
    // accepted; all three share 0xE9.
    if (!IndexPrefix(r, code) && code != kRegHL) ReportAsmError(kMsgRegisterNotAllowed);
    Expect(')', kMsgCloseParenExpected);
    r.Put(0xE9);
    return;
  }
  u8 opcode = 0xC3;
  u16 kind = kRefJump;
  if (r.cls == kClsLjp) {
    opcode = 0xC7;
    kind = kRefLongJump;
  } else if (TokenIsConditionBeforeComma()) {
    // The condition value goes into bits 3 to 5, so value 1 gives 0xCA. The comma is already known
    // to follow, so it is stepped over without a check.
    opcode = static_cast<u8>(0xC2 + 8 * ParseCondition());
    NextAsmToken();
  }
  if (AsmTrialActive()) {
    // The target is still evaluated in a trial, so its tokens are consumed, but nothing is
    // emitted.
    EvalTarget();
    return;
  }
  RegisterAsmDebugPoint();
  BranchTarget t = EvalTarget();
  JumpRecord record = AsmHost().EmitJump(t.value, opcode, true);
  // The reference takes the site and opcode the host returned, not the opcode asked for, because
  // the host may choose another form.
  ReferenceBranch(t, record.site, kind, record.opcode, false, 0);
  r.MarkEmitted();
}

void EncodeCall(AssembleRecord& r) {
  u8 opcode = 0xCD;
  u16 kind = kRefJump;
  if (r.cls == kClsLcall) {
    // A leading number selects the bank,target form; a name goes through the common path as one
    // full address.
    if (gAsmScan.token == kTokNumber) {
      EncodeLcallWithBank(r);
      return;
    }
    opcode = 0xCF;
    kind = kRefLongJump;
  } else if (TokenIsConditionBeforeComma()) {
    // The Quendle has no conditional call.
    if (IsQuendleSet()) {
      ReportAsmError(kMsgInstructionExpected);
      return;
    }
    opcode = static_cast<u8>(0xC4 + 8 * ParseCondition());
    NextAsmToken();
  }
  if (AsmTrialActive()) {
    EvalTarget();
    return;
  }
  RegisterAsmDebugPoint();
  BranchTarget t = EvalTarget();
  // The host sets this to the first operand byte, which is why the emitted opcode is read back
  // from one byte before it.
  ADDR24 site = 0;
  AsmHost().EmitCall(t.value, opcode, &site, nullptr);
  // The opcode emitted may be a long form: the reference keeps that one.
  if (t.undefined) opcode = gCurrentCodeCache->ReadByte(Addr24Add(site, -1));
  ReferenceBranch(t, site, kind, opcode, false, 0);
  r.MarkEmitted();
}

void EncodeRelJump(AssembleRecord& r) {
  u8 opcode = static_cast<u8>(r.opcode);
  if (TokenIsCondition()) {
    int column = AsmTokenColumn();
    int cc = ParseCondition();
    // djnz has no conditional form.
    if (cc > 3 || r.cls == kClsDjnz) {
      ReportNumbered(AsmSeverity::Error, kMsgNotACondition, column);
    } else {
      opcode = static_cast<u8>(0x20 + 8 * cc);
    }
    Expect(',', kMsgCommaExpected);
  }
  // Kept before the opcode is put, since Here() moves on and the distance is counted from this
  // address.
  ADDR24 opcodeAddress = r.Here();
  r.Put(opcode);
  int column = AsmTokenColumn();
  bool undefined = false;
  std::string name;
  u16 target = static_cast<u16>(EvalAsmExpressionDefined(&undefined, &name));
  if (undefined) {
    BranchTarget t{target, true, name};
    // Here() is now the operand byte, so the reference must be recorded before the placeholder
    // zero is put.
    ReferenceBranch(t, r.Here(), kRefRelative8, 0, false, 0);
    r.Put(0);
    return;
  }
  // The distance runs from the end of the two-byte instruction: from 0x100 to 0x110 it is 0x0E,
  // and a jump to itself gives -2, or 0xFE. Only logical addresses are compared.
  i32 d = static_cast<i32>(target) - static_cast<i32>(Addr24Logical(opcodeAddress)) - 2;
  if (d < -128 || d > 127) ReportNumbered(AsmSeverity::Error, kMsgRelativeJumpRange, column);
  r.Put(static_cast<u8>(d));
}

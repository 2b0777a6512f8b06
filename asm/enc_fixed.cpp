// Encoders of fixed opcodes, returns, restarts, interrupt modes and data.
#include "asm/asm_expr.h"
#include "asm/asm_line.h"
#include "asm/asm_names.h"
#include "asm/asm_operands.h"
#include "asm/asm_other_cpu.h"
#include "asm/asm_scanner.h"
#include "asm/assembler_host.h"
#include "asm/code_bytes.h"
#include "asm/block_copy_routines.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "asm/asm_encoders.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"

namespace {

// Appends the bytes of fixed opcodes, returns, restarts, interrupt modes and data to the
// AssembleRecord it is given, reading operands from the shared scanner gAsmScan. A row's opcode
// keeps its first byte in the low half, so 0xB0ED goes out as ED B0. EncodeRst, EncodeIm and
// EncodeIpset report a bad operand and put no bytes for it. EncodeBlockMove may instead emit a
// call through the host, which goes past the record, and then marks the record as emitted.
u8 Op1(const AssembleRecord& r) { return static_cast<u8>(r.opcode); }
u8 Op2(const AssembleRecord& r) { return static_cast<u8>(r.opcode >> 8); }

}  // namespace

void EncodeFixed(AssembleRecord& r) {
  switch (r.cls) {
    case kClsFixed1:
      r.Put(Op1(r));
      break;
    case kClsFixed2:
      r.Put(Op1(r));
      r.Put(Op2(r));
      break;
    case kClsFixedMem:
      r.Put(Op1(r));
      r.Put(Op2(r));
      gAsmFlags.memoryAccess = true;
      break;
    default:
      break;
  }
}

void EncodeBlockMove(AssembleRecord& r) {
  gAsmFlags.memoryAccess = true;
  // ED B8 is lddr and ED B0 is ldir; other block moves keep their plain opcode even when data
  // waits are in use.
  bool repeats = Op2(r) == 0xB8 || Op2(r) == 0xB0;
  // A trial reads the instruction only: the routine's call is not emitted.
  if (gDataWaitsUsed && repeats && gIoPrefixCount == 0 && !AsmTrialActive()) {
    RegisterAsmDebugPoint();
    const char* routine = Op2(r) == 0xB8 ? kRtBlockCopyDownWaits : kRtBlockCopyWaits;
    ADDR24 target = 0;
    bool known = AsmNames().Lookup(routine, &target);
    ADDR24 site = 0;
    AsmHost().EmitCall(target, 0xCD, &site, nullptr);
    // The reference is recorded at the site that EmitCall gave back, so it has to come after the
    // call.
    if (!known) {
      AsmReference ref;
      ref.location = site;
      ref.kind = kRefJump | kRefTableBits;
      AsmNames().Reference(routine, ref);
    }
    r.MarkEmitted();
    return;
  }
  r.Put(Op1(r));
  r.Put(Op2(r));
}

void EncodeRet(AssembleRecord& r) {
  if (gAsmFeedActive == 0) {
    if (Addr24Logical(CurrentCodeAddress()) >= gXmemWindowStart)
      ReportNumbered(AsmSeverity::Serious, kMsgReturnInXmem, AsmTokenColumn());
  }
  if (TokenIsCondition()) {
    int cc = ParseCondition();
    // Condition 1 gives C8.
    r.Put(static_cast<u8>(0xC0 + 8 * cc));
  } else {
    r.Put(0xC9);
  }
}

void EncodeRst(AssembleRecord& r) {
  int column = AsmTokenColumn();
  i16 n = ParseNumber();
  bool both = n == 0x10 || n == 0x18 || n == 0x20 || n == 0x28 || n == 0x38;
  bool z180Only = n == 0x00 || n == 0x08 || n == 0x30;
  // The opcode is C7 plus the address: rst 0x28 becomes EF. Addresses 0, 8 and 0x30 are refused on
  // the Quendle set.
  if (both || (z180Only && !IsQuendleSet())) {
    r.Put(static_cast<u8>(0xC7 + n));
  } else {
    ReportNumbered(AsmSeverity::Error, kMsgRestartAddress, column);
  }
}

void EncodeIm(AssembleRecord& r) {
  int column = AsmTokenColumn();
  i16 n = ParseNumber();
  static const u8 kModes[3] = {0x46, 0x56, 0x5E};
  if (n < 0 || n > 2) {
    ReportNumbered(AsmSeverity::Error, kMsgInterruptMode, column);
    return;
  }
  r.Put(0xED);
  r.Put(kModes[n]);
}

void EncodeIpset(AssembleRecord& r) {
  if (gAsmScan.token != kTokNumber) {
    ReportAsmError(kMsgNumberExpected);
    return;
  }
  static const u8 kLevels[4] = {0x46, 0x56, 0x4E, 0x5E};
  i32 n = gAsmScan.value;
  // An out-of-range number puts no bytes but is still consumed below.
  if (n < 0 || n > 3) {
    ReportAsmError(kMsgValueOutOfRange);
  } else {
    r.Put(0xED);
    r.Put(kLevels[n]);
  }
  NextAsmToken();
}

void EncodeDb(AssembleRecord& r) {
  gAsmFlags.prefixRules = false;
  for (;;) {
    if (gAsmScan.token == kTokString) {
      for (char c : gAsmScan.text) r.Put(static_cast<u8>(c));
      NextAsmToken();
    } else {
      // r.Here() is taken before the Put, so a reference lands on this item's own byte. The value
      // is cut to its low 8 bits.
      r.Put(static_cast<u8>(EvalAsmExpression(r.Here(), kRefByte, 0, false, 0)));
    }
    if (gAsmScan.token != ',') break;
    NextAsmToken();
  }
}

void EncodeDw(AssembleRecord& r) {
  gAsmFlags.prefixRules = false;
  for (u32 index = 0;; ++index) {
    // Item 2 of a line at logical address 0x4000 lies at 0x4004, in the line's bank.
    ADDR24 location = MakeAddr24(Addr24Bank(r.address), Addr24Logical(r.address) + 2 * index);
    u16 word = EvalAsmExpression16(location, kRefWord, 0);
    r.Put(static_cast<u8>(word));
    r.Put(static_cast<u8>(word >> 8));
    if (gAsmScan.token != ',') break;
    NextAsmToken();
  }
}

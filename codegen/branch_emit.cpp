#include "codegen/branch_emit.h"

#include "asm/asm_names.h"
#include "asm/code_bytes.h"
#include "codegen/code_output.h"
#include "codegen/operand_move.h"
#include "codegen/statement_restart.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/memory_map.h"
#include "isa/cpu_kind.h"
#include "support/session_reset.h"

u8 gNoBouncers = 0;

void SetNoBouncers(bool on) { gNoBouncers = on ? 1 : 0; }
bool NoBouncers() { return gNoBouncers != 0; }
bool XmemWithoutBouncers() { return gNoBouncers != 0 && IsQuendle(); }

namespace {

bool IsRelative(u8 opcode) { return (opcode & 0xC0) == 0; }

bool IsRootAddress(ADDR24 a) { return !Addr24InWindow(a); }

void MakeRootCurrent() { gCurrentCodeCache = gRootCodeCache; }
void MakeXmemCurrent() { gCurrentCodeCache = gXmemCodeCache; }

// The bytes of a jump from here that reaches its target by itself: the
// opcode, then the target's low byte for a relative jump, else its address
// (and its bank for a long jump). 0 when the jump needs more code.
int StraightJumpBytes(ADDR24 here, ADDR24 target, u8 opcode, u8 bytes[4]) {
  // A label is reached through the bank of its own view only: code past a
  // page end runs through its cache's bank up to the next room check.
  bool samePage = Addr24InWindow(here) && Addr24Logical(here) > gXmemWindowStart &&
                  Addr24Bank(here) == Addr24Bank(target);
  bool longJump = IsQuendle() && opcode == 0xC7;
  if (!IsRootAddress(target) && !samePage && !IsRelative(opcode) && !longJump) return 0;
  bytes[0] = opcode;
  if (IsRelative(opcode)) {
    bytes[1] = static_cast<u8>(target);
    return 2;
  }
  const u16 logical = Addr24Logical(target);
  bytes[1] = static_cast<u8>(logical);
  bytes[2] = static_cast<u8>(logical >> 8);
  if (opcode != 0xC7) return 3;
  bytes[3] = Addr24Bank(target);
  return 4;
}

}  // namespace

void EmitAddressedOp(ADDR24 target, u8 opcode, ADDR24* site, const CallSymbol* symbol) {
  EmitCodeByte(opcode);
  if (site != nullptr) *site = CurrentCodeAddress();
  EmitWord(Addr24Logical(target));
  if (!IsQuendle()) return;
  if (opcode == 0xCF || opcode == 0xC7) {
    EmitCodeByte(Addr24Bank(target));
  } else if (opcode == 0xCD && gNoBouncers && target == gNoAddress && symbol != nullptr && symbol->callRoom != 0) {
    // A C function not placed yet may come to lie in extended memory: room
    // for the far call it then becomes. A call without a symbol (written in
    // assembly, or of a run-time routine in root, some of which read what
    // follows the call) keeps its length.
    EmitCodeByte(0x00);
  }
}

JumpRecord EmitJump(ADDR24 target, u8 opcode, bool keepAF) {
  ADDR24 here = CurrentCodeAddress();
  // Room for any run the in-line copy takes, though a jump is at most 4 bytes.
  u8 bytes[16];
  if (int n = StraightJumpBytes(here, target, opcode, bytes)) {
    if (CodeRunGoesStraight(n)) {
      // The site is the address after the opcode, as EmitByte steps to it.
      gCurrentCodeCache->PutRun(bytes, n);
      return JumpRecord{opcode, MakeAddr24(Addr24Bank(here), static_cast<u32>(Addr24Logical(here) + 1))};
    }
    EmitCodeByte(opcode);
    JumpRecord record{opcode, CurrentCodeAddress()};
    EmitCodeRun(bytes + 1, n - 1);
    return record;
  }
  bool hereInXmem = Addr24InWindow(here);
  JumpRecord record{0xC7, 0};
  if (IsQuendle()) {
    if (!hereInXmem) {
      EmitAddressedOp(target, 0xC7, &record.site, nullptr);
      return record;
    }
    // A trampoline in root code: the ljp there, the branch here to it.
    MakeRootCurrent();
    EmitAddressedOp(target, 0xC7, &record.site, nullptr);
    ADDR24 ljpAddress = Addr24Add(record.site, -1);
    MakeXmemCurrent();
    EmitCodeByte(opcode);
    EmitWord(Addr24Logical(ljpAddress));
    return record;
  }
  // Z180: through a bank switch.
  bool movedToRoot = false;
  if (hereInXmem) {
    EmitCodeByte(0xC3);
    EmitWord(Addr24Logical(gRootCodeCache->current));
    MakeRootCurrent();
    movedToRoot = true;
  }
  if (opcode != 0xC3) {
    EmitCodeByte(static_cast<u8>(opcode ^ 0x08));
    EmitWord(Addr24Logical(gXmemCodeCache->current));
  }
  if (keepAF) EmitCodeByte(0xF5);
  EmitCodeByte(0x3E);
  EmitCodeByte(Addr24Bank(target));
  EmitCodeByte(0xED);
  EmitCodeByte(0x39);
  EmitCodeByte(0x38);
  if (keepAF) EmitCodeByte(0xF1);
  EmitCodeByte(0xC3);
  record = JumpRecord{0xC3, CurrentCodeAddress()};
  EmitWord(Addr24Logical(target));
  if (movedToRoot) MakeXmemCurrent();
  return record;
}

void EmitCall(ADDR24 target, u8 opcode, ADDR24* site, const CallSymbol* symbol) {
  if (IsQuendle() && Addr24Logical(target) != 0) {
    if (Addr24InWindow(target)) {
      if (gNoBouncers || gAsmMode != 0) opcode = 0xCF;
    } else if (gAsmMode != 0) {
      ADDR24 remapped = RemapRootAddress(target);
      if (Addr24InWindow(remapped)) {
        if (gNoBouncers) {
          EmitCall(remapped, opcode, site, symbol);
        } else {
          EmitConstantLine("add sp, -2");
          EmitCall(remapped, opcode, site, symbol);
          EmitConstantLine("add sp, 2");
        }
        return;
      }
    } else if (opcode == 0xCF) {
      target = RemapRootAddress(target);
    }
  }
  EmitAddressedOp(target, opcode, site, symbol);
}

namespace {

// A jump re-emitted at the current code address, from which the current
// cache holds nothing, when its bytes are the opcode and the new address and
// go straight to the cache: they go to the image as the run a restart would
// flush, and the cache restarts at `resume`. False, with nothing done,
// otherwise.
bool PatchStraightJump(ADDR24 here, ADDR24 target, u8 opcode, ADDR24 resume) {
  u8 bytes[4];
  int n = StraightJumpBytes(here, target, opcode, bytes);
  if (n == 0 || !CodeRunGoesStraight(n)) return false;
  gCurrentCodeCache->WriteBlock(here, n, bytes);
  gCurrentCodeCache->StartAt(resume);
  return true;
}

}  // namespace

void PatchJump(const JumpRecord& record, ADDR24 target) {
  if (Addr24Equal(target, CurrentCodeAddress())) ForgetLastHlStore();  // a jump arrives here
  if (IsRootAddress(target)) {
    StoreWord(record.site, Addr24Logical(target));
    return;
  }
  // The site's own view: the branch runs through the bank it was emitted in.
  ADDR24 opcodeAddress = Addr24Step(record.site, -1);
  if (Addr24Logical(record.site) == gXmemWindowStart && Addr24Logical(opcodeAddress) == gXmemWindowStart - 1)
    opcodeAddress = MakeAddr24(Addr24Bank(record.site) - 1u, Addr24Logical(opcodeAddress) + 0x1000u);
  EmitCache* before = gCurrentCodeCache;
  bool beforeInRoot = before == gRootCodeCache;
  ADDR24 savedRoot = gRootCodeCache->current;
  ADDR24 savedXmem = gXmemCodeCache->current;
  bool branchInRoot = IsRootAddress(opcodeAddress);
  EmitCache* covering = branchInRoot ? gRootCodeCache : gXmemCodeCache;
  u8 opcode = record.opcode;
  if (opcode == 0) opcode = covering->ReadByte(opcodeAddress);
  covering->RestartAt(opcodeAddress);
  gCurrentCodeCache = covering;
  bool isCall = opcode == 0xCD || (IsQuendle() && opcode == 0xCF);
  if (!branchInRoot && !isCall && PatchStraightJump(opcodeAddress, target, opcode, savedXmem)) {
    gCurrentCodeCache = before;
    return;
  }
  if (XmemWithoutBouncers() && opcode == 0xCD) opcode = 0xCF;
  bool trampoline = false;
  ADDR24 returnPoint = 0;
  if (branchInRoot && !isCall && opcode != 0xC7) {
    EmitJump(savedRoot, 0xC3, false);
    returnPoint = gCurrentCodeCache->current;
    gRootCodeCache->RestartAt(savedRoot);
    gCurrentCodeCache = gRootCodeCache;
    trampoline = true;
  }
  if (isCall) {
    EmitCall(target, opcode, nullptr, nullptr);
  } else {
    EmitJump(target, opcode, false);
  }
  if (!gNoBouncers && trampoline && opcode != 0xC3) EmitJump(returnPoint, 0xC3, false);
  // Code goes on where it stood: the root code behind a trampoline built now
  // (later code must not overwrite it), every other cache at its saved address.
  if (branchInRoot && !trampoline) gRootCodeCache->RestartAt(savedRoot);
  if (gXmemCodeCache->started) gXmemCodeCache->RestartAt(savedXmem);
  gCurrentCodeCache = beforeInRoot ? gRootCodeCache : before;
}

ADDR24 EmitConditionalCall(const std::string& routine, int condition) {
  ADDR24 site = 0;
  ADDR24 address = 0;
  bool known = AsmNames().Lookup(routine, &address);
  u8 opcode = static_cast<u8>(0xC4 | (condition << 3));
  EmitCall(address, opcode, &site, nullptr);
  if (!known) {
    AsmReference r;
    r.location = site;
    r.kind = kRefJump | kRefTableBits;
    r.opcode = opcode;
    AsmNames().Reference(routine, r);
  }
  return site;
}

namespace {
void ResetBranchOptions() { gNoBouncers = 0; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kRun, "codegen/branch_emit",
                                            ResetBranchOptions);
}  // namespace

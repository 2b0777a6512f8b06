/*
 * Keeps a pointer to the name table in use, which must stay alive while it is set, and writes a
 * resolved name's address into code already emitted.
 */
#include "codegen/asm_names.h"

#include "codegen/asm_report.h"
#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "support/xerr.h"

namespace {
AsmNameTable* gNames = nullptr;
}

void SetAsmNameTable(AsmNameTable* table) { gNames = table; }

bool HasAsmNameTable() { return gNames != nullptr; }

AsmNameTable& AsmNames() {
  if (gNames == nullptr) VEK_THROW(xInternal);
  return *gNames;
}

void ApplyAsmReference(const AsmReference& reference, ADDR24 value) {
  u16 kind = reference.kind & static_cast<u16>(~kRefTableBits);
  ADDR24 target = (value + reference.addend) & 0xFFFFFF;
  if (kind & kRefNever) return;
  if (kind & kRefJump) {
    // A long call keeps the logical address and takes the bank recorded with the reference.
    if (reference.longCall) target = MakeAddr24(static_cast<u32>(reference.bank), Addr24Logical(target));
    PatchJump(JumpRecord{reference.opcode, reference.location}, target);
    return;
  }
  if (kind & kRefBankOnly) {
    StoreByte(reference.location, Addr24Bank(target));
    return;
  }
  if (kind & kRefRelative8) {
    // Counted from the byte after the displacement: location 0x3001 and target 0x3000 give -2,
    // stored as FE. Out of range, the error is reported and the low byte is still stored.
    i32 d = static_cast<i32>(Addr24Logical(target)) - static_cast<i32>(Addr24Logical(reference.location)) - 1;
    if (d < -128 || d > 127) ReportNumbered(AsmSeverity::Error, 771, 1);
    StoreByte(reference.location, static_cast<u8>(d));
    return;
  }
  if (kind & kRefByte) {
    StoreByte(reference.location, static_cast<u8>(target));
    return;
  }
  StoreWord(reference.location, static_cast<u16>(target));
  if (kind & kRefBank24) StoreByte(Addr24Add(reference.location, 2), Addr24Bank(target));
}

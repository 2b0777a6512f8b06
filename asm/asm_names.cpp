/*
 * Gives the assembler its current name table through a seam, reads macro bodies that are plain
 * numbers, and writes the final bytes of a reference once its name has a value. A name table keeps
 * references until the definition arrives, then hands each one to ApplyAsmReference, which sends
 * bytes, words and jumps to AsmHost().
 */
#include "asm/asm_names.h"

#include <charconv>
#include <cstring>

#include "asm/assembler_host.h"
#include "image/image_report.h"
#include "resources/message_names.h"
#include "support/seam.h"
#include "support/session_reset.h"

namespace {
Seam<AsmNameTable> gNames;
}

void SetAsmNameTable(AsmNameTable* table) { gNames.Install(table); }
void SetStandardAsmNameTable(AsmNameTable* table) { gNames.SetStandard(table); }

AsmNameTable& AsmNames() { return gNames.Get(); }

bool AsmNameTable::LookupOperand(const std::string& name, i32, AsmOperandName* found) {
  *found = AsmOperandName{};
  return Lookup(name, &found->value);
}

bool ParseMacroNumber(const char* body, i16* value) {
  const char* end = body + std::strlen(body);
  int base = 10;
  const char* start = body;
  if (end - body > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    base = 16;
    start = body + 2;
  } else if (end - body > 1 && body[0] == '0') {
    base = 8;
  }
  // The cast below keeps the low 16 bits, so a body of 70000 is stored as 4464.
  u32 number = 0;
  auto [stop, ec] = std::from_chars(start, end, number, base);
  *value = static_cast<i16>(number);
  if (ec != std::errc() && ec != std::errc::result_out_of_range) return false;
  return stop == end || *stop == ' ' || *stop == '\t';
}

void ApplyAsmReference(const AsmReference& reference, ADDR24 value) {
  u16 kind = reference.kind & static_cast<u16>(~kRefTableBits);
  ADDR24 target = (value + reference.addend) & 0xFFFFFF;
  if (kind & kRefNever) return;
  // kRefLongJump (0x180) also contains the kRefBank24 bit, so jumps must leave here before the
  // word and bank stores below.
  if (kind & kRefJump) {
    if (reference.longCall) target = MakeAddr24(static_cast<u32>(reference.bank), Addr24Logical(target));
    AsmHost().PatchJump(JumpRecord{reference.opcode, reference.location}, target);
    return;
  }
  if (kind & kRefBankOnly) {
    AsmHost().StoreByte(reference.location, Addr24Bank(target));
    return;
  }
  if (kind & kRefRelative8) {
    // The distance counts from the byte after the operand, hence the minus 1: location 0x1001 and
    // target 0x1005 give 3. When it does not fit, the error is reported and the low byte is still
    // stored.
    i32 d = static_cast<i32>(Addr24Logical(target)) - static_cast<i32>(Addr24Logical(reference.location)) - 1;
    if (d < -128 || d > 127) ReportNumbered(AsmSeverity::Error, kMsgRelativeJumpRange, 1);
    AsmHost().StoreByte(reference.location, static_cast<u8>(d));
    return;
  }
  if (kind & kRefByte) {
    AsmHost().StoreByte(reference.location, static_cast<u8>(target));
    return;
  }
  AsmHost().StoreWord(reference.location, static_cast<u16>(target));
  if (kind & kRefBank24) AsmHost().StoreByte(Addr24Add(reference.location, 2), Addr24Bank(target));
}

namespace {
void ResetAsmNameSeam() { SetAsmNameTable(nullptr); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kAsm, StateLife::kRun, "asm/asm_names", ResetAsmNameSeam);
}  // namespace

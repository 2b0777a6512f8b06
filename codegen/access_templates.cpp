/*
 * Turns a register and an addressing class into the opcode bytes of a load or store. Each
 * combination is resolved into a constant table when the program is built; at run time EmitAccess
 * looks up one entry, emits its main bytes and leaves the step and finish templates in globals.
 * The caller then appends the operand bytes and uses EmitPendingStep and EmitPendingFinish, which
 * must happen before the next access replaces the two templates.
 */
#include "codegen/access_templates.h"

#include "codegen/code_output.h"
#include "codegen/value_move.h"
#include "compcore/input/scanner_reports.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

// The step moves HL on to the next byte; the finish moves a value loaded through HL into the
// register asked for. Both are empty where nothing is needed.
AccessTemplate gStepTemplate;
AccessTemplate gFinishTemplate;
int gLastTemplateRegister = kRPrimary;
int gLastTemplateLocation = kClassNone;
i16 gTemplateOperandBytes = 0;

namespace {

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "access templates", [] {
  gStepTemplate = AccessTemplate{};
  gFinishTemplate = AccessTemplate{};
  gLastTemplateRegister = kRPrimary;
  gLastTemplateLocation = kClassNone;
  gTemplateOperandBytes = 0;
});

constexpr AccessTemplate kNone{};
// The immediate count goes into bits 4-6 of the header: T1(0x01, 2) gives header 0x21, one opcode
// byte and two operand bytes left to the caller.
constexpr AccessTemplate T1(u8 a, int imm = 0) { return AccessTemplate{static_cast<u8>(1 | imm << 4), {a, 0, 0}}; }
constexpr AccessTemplate T2(u8 a, u8 b) { return AccessTemplate{2, {a, b, 0}}; }
constexpr AccessTemplate T3(u8 a, u8 b, u8 c) { return AccessTemplate{3, {a, b, c}}; }
constexpr AccessTemplate kIncHl = T1(0x23);

constexpr int kRows = 10;
constexpr int kNoColumn = -1;

// Column of each addressing class in the four tables.
constexpr int kQuendleLoadColumn[7] = {0, 1, 2, 3, kNoColumn, 4, kNoColumn};
constexpr int kZ180LoadColumn[7] = {0, 1, 2, 3, kNoColumn, kNoColumn, kNoColumn};
// Stores have no immediate column, so the numbers shift by one: column 2 is via HL for a load but
// IX+d for a store.
constexpr int kQuendleStoreColumn[7] = {kNoColumn, 0, 1, 2, kNoColumn, 3, kNoColumn};
constexpr int kZ180StoreColumn[7] = {kNoColumn, 0, 1, 2, kNoColumn, kNoColumn, kNoColumn};

// Main templates of the Z180 loads (constant, direct, via HL, IX+d).
constexpr AccessTemplate kZ180Load[kRows][4] = {
    {T1(0x06, 1), kNone, T1(0x46), T2(0xDD, 0x46)},
    {T1(0x0E, 1), kNone, T1(0x4E), T2(0xDD, 0x4E)},
    {T1(0x16, 1), kNone, T1(0x56), T2(0xDD, 0x56)},
    {T1(0x1E, 1), kNone, T1(0x5E), T2(0xDD, 0x5E)},
    {T1(0x26, 1), kNone, T1(0x66), T2(0xDD, 0x66)},
    {T1(0x2E, 1), kNone, T1(0x6E), T2(0xDD, 0x6E)},
    {T1(0x3E, 1), T1(0x3A), T1(0x7E), T2(0xDD, 0x7E)},
    {T1(0x01, 2), T2(0xED, 0x4B), kNone, kNone},
    {T1(0x11, 2), T2(0xED, 0x5B), kNone, kNone},
    {T1(0x21, 2), T1(0x2A), kNone, kNone},
};

// Quendle loads (constant, direct, via HL, IX+d, SP+n); the rest comes from
// the Z180 table.
struct Cell {
  AccessTemplate main, step, finish;
};
constexpr Cell QuendleLoad(int reg, int column) {
  // C4 loads HL, so BC and DE need a finish: 44 4D copies HL to BC, while EB exchanges DE and HL
  // and so leaves the old DE in HL.
  if (reg == kRBC && column == 4) return {T1(0xC4), kNone, T2(0x44, 0x4D)};
  if (reg == kRDE && column == 4) return {T1(0xC4), kNone, T1(0xEB)};
  if (reg == kRHL && column == 2) return {T3(0xDD, 0xE4, 0x00), kNone, kNone};
  if (reg == kRHL && column == 3) return {T1(0xE4), kNone, kNone};
  if (reg == kRHL && column == 4) return {T1(0xC4), kNone, kNone};
  return {};
}

constexpr Cell Z180Load(int reg, int column) {
  Cell c{kZ180Load[reg][column], kNone, kNone};
  // Set even where the row has no main template: a Quendle load of HL via HL takes its step from
  // here.
  if (column == 2) c.step = kIncHl;
  return c;
}

constexpr Cell Z180Store(int reg, int column) {
  Cell c{};
  if (column == 0) {
    // B to L go through A: 78+reg copies the register to A and 32 stores A, so the old A is lost.
    // For L (5) the bytes are 7D 32.
    if (reg < kRA) c.main = T2(static_cast<u8>(0x78 + reg), 0x32);
    if (reg == kRA) c.main = T1(0x32);
    if (reg == kRBC) c.main = T2(0xED, 0x43);
    if (reg == kRDE) c.main = T2(0xED, 0x53);
    if (reg == kRHL) c.main = T1(0x22);
  } else if (column == 1 && reg <= kRA) {
    // A has code 6 here but 7 in the opcode; without the special case 70+6 would give 76, which is
    // HALT.
    c.main = T1(static_cast<u8>(reg == kRA ? 0x77 : 0x70 + reg));
    c.step = kIncHl;
  } else if (column == 2 && reg <= kRA) {
    c.main = T2(0xDD, static_cast<u8>(reg == kRA ? 0x77 : 0x70 + reg));
  }
  return c;
}

constexpr Cell QuendleStore(int reg, int column) {
  if (reg == kRHL && column == 2) return {T1(0xF4), kNone, kNone};
  if (reg == kRHL && column == 3) return {T1(0xD4), kNone, kNone};
  return {};
}

constexpr bool ValidClass(int c) { return c >= 0 && c <= kClassNone; }

// What an access of one kind makes: a pending HL value to secure first (a
// Quendle load from SP+n passes through HL), then the message of the
// error, or the templates.
struct AccessOutcome {
  bool secureHl = false;
  int error = 0;
  Cell cell{};
};

constexpr AccessOutcome ResolveAccess(bool quendle, bool load, int reg, int addressingClass) {
  AccessOutcome out;
  Cell& cell = out.cell;
  if (quendle) {
    int column = (load ? kQuendleLoadColumn : kQuendleStoreColumn)[addressingClass];
    if (column == kNoColumn) {
      out.error = kMsgTemplateColumn;
      return out;
    }
    out.secureHl = load && addressingClass == kClassSp && reg != kRHL;
    cell = load ? QuendleLoad(reg, column) : QuendleStore(reg, column);
  }
  int z180Column = (load ? kZ180LoadColumn : kZ180StoreColumn)[addressingClass];
  // Without a Quendle form the Z180 bytes serve. SP+n has no Z180 column, so loading A from it
  // ends in the error.
  if (cell.main.Empty()) {
    if (z180Column == kNoColumn) {
      out.error = kMsgTemplateColumn;
      return out;
    }
    cell = load ? Z180Load(reg, z180Column) : Z180Store(reg, z180Column);
  } else if (z180Column != kNoColumn) {
    // The Quendle main template stays and only empty parts are filled: loading HL via HL keeps DD
    // E4 00 and gains the step 23.
    Cell z = load ? Z180Load(reg, z180Column) : Z180Store(reg, z180Column);
    if (cell.step.Empty()) cell.step = z.step;
    if (cell.finish.Empty()) cell.finish = z.finish;
  }
  if (cell.main.Empty()) out.error = load ? kMsgNoLoadTemplate : kMsgNoStoreTemplate;
  return out;
}

// Every access resolved ahead, as constant data: [Quendle][load][register]
// [addressing class].
constexpr int kClasses = kClassNone + 1;
struct AccessTable {
  AccessOutcome at[2][2][kRows][kClasses];
};
constexpr AccessTable MakeAccessTable() {
  AccessTable table{};
  for (int q = 0; q < 2; ++q)
    for (int l = 0; l < 2; ++l)
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kClasses; ++c) table.at[q][l][r][c] = ResolveAccess(q != 0, l != 0, r, c);
  return table;
}
constexpr AccessTable kAccessTable = MakeAccessTable();

// The lookup shared by loads and stores.
void EmitAccess(bool load, int reg, int addressingClass) {
  // Recorded before the checks, so a refused access changes the location while step, finish and
  // register keep their earlier values.
  gLastTemplateLocation = addressingClass;
  // The rows end at kRHL, so a caller must replace kRPrimary (13) by a real register first.
  if (reg < 0 || reg >= kRows || !ValidClass(addressingClass)) {
    ReportErrorHere(kMsgTemplateColumn);
    return;
  }
  // A copy: the bytes going out cannot change it, so it is read once.
  const AccessOutcome access = kAccessTable.at[IsQuendle() ? 1 : 0][load ? 1 : 0][reg][addressingClass];
  // Has to come before the main bytes, which overwrite HL.
  if (access.secureHl) SecurePendingHl();
  if (access.error != 0) {
    ReportErrorHere(access.error);
    return;
  }
  EmitTemplate(access.cell.main);
  gStepTemplate = access.cell.step;
  gFinishTemplate = access.cell.finish;
  gLastTemplateRegister = reg;
}

}  // namespace

void EmitLoadTemplate(int reg, int addressingClass) { EmitAccess(true, reg, addressingClass); }

void EmitStoreTemplate(int reg, int addressingClass) { EmitAccess(false, reg, addressingClass); }

void EmitStoreImmediateTemplate(int size, int addressingClass) {
  gLastTemplateLocation = addressingClass;
  AccessTemplate t{};
  if (size == 1 && addressingClass == kClassViaHl) t = T1(0x36, 1);
  // Header 0x12: two opcode bytes and one operand byte, the immediate; the IX displacement is not
  // in that count.
  if (size == 1 && addressingClass == kClassIx) t = AccessTemplate{static_cast<u8>(2 | 1 << 4), {0xDD, 0x36, 0}};
  if (t.Empty()) {
    ReportErrorHere(kMsgNoImmediateTemplate);
    return;
  }
  EmitTemplate(t);
  if (addressingClass == kClassViaHl) gStepTemplate = kIncHl;
  gLastTemplateRegister = kRPrimary;
}

/*
 * Holds the instruction rows, condition names and register names of both processors and answers
 * the assembler's lookups in them. Mnemonics and registers are packed into 64-bit keys and found
 * through hash tables built by the compiler, while conditions are searched in a string whose
 * offsets give their numbers. SelectInstructionSet points gCurrentInstructionTable at one of the
 * two static tables; until then mnemonic and condition lookups find nothing. InstructionSetLoan
 * swaps that pointer for a scope. The I/O prefix marks and the matched row are shared state that
 * the resets at the end clear.
 */
#include "asm/asm_tables.h"

#include <strings.h>

#include <array>
#include <cctype>
#include <cstring>

#include "asm/asm_encoders.h"
#include "isa/cpu_kind.h"
#include "support/session_reset.h"

namespace {

// The instruction rows of each processor; FindMnemonic reaches them through
// the packed-name tables below.
constexpr InstructionRow kZ180Rows[80] = {
    {"ret", 223, {0x00, 0x00}, EncodeRet, {0, 0}, 0},
    {"reti", 193, {0xED, 0x4D}, EncodeFixed, {0, 0}, 0},
    {"retn", 193, {0xED, 0x45}, EncodeFixed, {0, 0}, 0},
    {"cp", 205, {0x38, 0x00}, EncodeAlu8, {0, 0}, 0},
    {"cpd", 193, {0xED, 0xA9}, EncodeFixed, {0, 0}, 0},
    {"cpdr", 193, {0xED, 0xB9}, EncodeFixed, {0, 0}, 0},
    {"cpi", 193, {0xED, 0xA1}, EncodeFixed, {0, 0}, 0},
    {"cpir", 193, {0xED, 0xB1}, EncodeFixed, {0, 0}, 0},
    {"cpl", 192, {0x2F, 0x00}, EncodeFixed, {0, 0}, 0},
    {"equ", 240, {0x00, 0x00}, EncodeFixed, {0, 0}, 0},
    {"im", 211, {0x46, 0x00}, EncodeIm, {0, 0}, 0},
    {"in", 225, {0x00, 0x00}, EncodeIn, {0, 0}, 0},
    {"in0", 227, {0x00, 0x00}, EncodeIn, {0, 0}, 0},
    {"inc", 209, {0x03, 0x04}, EncodeIncDec, {0, 0}, 0},
    {"ind", 193, {0xED, 0xAA}, EncodeFixed, {0, 0}, 0},
    {"indr", 193, {0xED, 0xBA}, EncodeFixed, {0, 0}, 0},
    {"ini", 193, {0xED, 0xA2}, EncodeFixed, {0, 0}, 0},
    {"inir", 193, {0xED, 0xB2}, EncodeFixed, {0, 0}, 0},
    {"dw", 242, {0x00, 0x00}, EncodeDw, {0, 0}, 0},
    {"jp", 219, {0x00, 0x00}, EncodeJp, {0, 0}, 0},
    {"jr", 220, {0x18, 0x00}, EncodeRelJump, {0, 0}, 0},
    {"ex", 200, {0x00, 0x00}, EncodeEx, {0, 0}, 3},
    {"exx", 192, {0xD9, 0x00}, EncodeFixed, {0, 0}, 0},
    {"mlt", 229, {0x00, 0x00}, EncodeMlt, {0, 0}, 0},
    {"nop", 192, {0x00, 0x00}, EncodeFixed, {0, 0}, 0},
    {"or", 203, {0x30, 0x00}, EncodeAlu8, {0, 0}, 0},
    {"otdr", 193, {0xED, 0xBB}, EncodeFixed, {0, 0}, 0},
    {"otdm", 193, {0xED, 0x8B}, EncodeFixed, {0, 0}, 0},
    {"otdmr", 193, {0xED, 0x9B}, EncodeFixed, {0, 0}, 0},
    {"otir", 193, {0xED, 0xB3}, EncodeFixed, {0, 0}, 0},
    {"otim", 193, {0xED, 0x83}, EncodeFixed, {0, 0}, 0},
    {"otimr", 193, {0xED, 0x93}, EncodeFixed, {0, 0}, 0},
    {"out", 226, {0x00, 0x00}, EncodeOut, {0, 0}, 0},
    {"out0", 228, {0x00, 0x00}, EncodeOut, {0, 0}, 0},
    {"outd", 193, {0xED, 0xAB}, EncodeFixed, {0, 0}, 0},
    {"outi", 193, {0xED, 0xA3}, EncodeFixed, {0, 0}, 0},
    {"pop", 199, {0x00, 0x00}, EncodePushPop, {0, 0}, 0},
    {"push", 198, {0x00, 0x00}, EncodePushPop, {0, 0}, 0},
    {"rl", 213, {0x10, 0x00}, EncodeRotate, {0, 0}, 0},
    {"rla", 192, {0x17, 0x00}, EncodeFixed, {0, 0}, 0},
    {"rlc", 212, {0x00, 0x00}, EncodeRotate, {0, 0}, 0},
    {"rlca", 192, {0x07, 0x00}, EncodeFixed, {0, 0}, 0},
    {"rld", 193, {0xED, 0x6F}, EncodeFixed, {0, 0}, 0},
    {"rr", 215, {0x18, 0x00}, EncodeRotate, {0, 0}, 0},
    {"rra", 192, {0x1F, 0x00}, EncodeFixed, {0, 0}, 0},
    {"rrc", 214, {0x08, 0x00}, EncodeRotate, {0, 0}, 0},
    {"rrca", 192, {0x0F, 0x00}, EncodeFixed, {0, 0}, 0},
    {"rrd", 193, {0xED, 0x67}, EncodeFixed, {0, 0}, 0},
    {"rst", 224, {0x00, 0x00}, EncodeRst, {0, 0}, 0},
    {"sbc", 208, {0x42, 0x18}, EncodeAddGroup, {0, 0}, 0},
    {"scf", 192, {0x37, 0x00}, EncodeFixed, {0, 0}, 0},
    {"set", 195, {0xC0, 0x00}, EncodeBitOp, {0, 0}, 0},
    {"sla", 216, {0x20, 0x00}, EncodeRotate, {0, 0}, 0},
    {"call", 222, {0x00, 0x00}, EncodeCall, {0, 0}, 0},
    {"daa", 192, {0x27, 0x00}, EncodeFixed, {0, 0}, 0},
    {"slp", 193, {0xED, 0x76}, EncodeFixed, {0, 0}, 0},
    {"db", 241, {0x00, 0x00}, EncodeDb, {0, 0}, 0},
    {"add", 206, {0x09, 0x00}, EncodeAddGroup, {0, 0}, 0},
    {"ccf", 192, {0x3F, 0x00}, EncodeFixed, {0, 0}, 0},
    {"halt", 192, {0x76, 0x00}, EncodeFixed, {0, 0}, 0},
    {"sra", 217, {0x28, 0x00}, EncodeRotate, {0, 0}, 0},
    {"srl", 218, {0x38, 0x00}, EncodeRotate, {0, 0}, 0},
    {"dec", 210, {0x0B, 0x05}, EncodeIncDec, {0, 0}, 0},
    {"sub", 201, {0x10, 0x00}, EncodeAlu8, {0, 0}, 0},
    {"tst", 230, {0x00, 0x00}, EncodeTst, {0, 0}, 0},
    {"tstio", 231, {0x00, 0x00}, EncodeTstio, {0, 0}, 0},
    {"xor", 204, {0x28, 0x00}, EncodeAlu8, {0, 0}, 0},
    {"adc", 207, {0x4A, 0x08}, EncodeAddGroup, {0, 0}, 0},
    {"bit", 194, {0x40, 0x00}, EncodeBitOp, {0, 0}, 0},
    {"ld", 197, {0x00, 0x00}, EncodeLd, {0, 0}, 3},
    {"di", 192, {0xF3, 0x00}, EncodeFixed, {0, 0}, 0},
    {"ei", 192, {0xFB, 0x00}, EncodeFixed, {0, 0}, 0},
    {"djnz", 221, {0x10, 0x00}, EncodeRelJump, {0, 0}, 0},
    {"ldd", 194, {0xED, 0xA8}, EncodeFixed, {0, 0}, 0},
    {"lddr", 194, {0xED, 0xB8}, EncodeFixed, {0, 0}, 0},
    {"ldi", 194, {0xED, 0xA0}, EncodeFixed, {0, 0}, 0},
    {"ldir", 194, {0xED, 0xB0}, EncodeFixed, {0, 0}, 0},
    {"and", 202, {0x20, 0x00}, EncodeAlu8, {0, 0}, 0},
    {"neg", 193, {0xED, 0x44}, EncodeFixed, {0, 0}, 0},
    {"res", 196, {0x80, 0x00}, EncodeBitOp, {0, 0}, 0},
};

// A mnemonic found in both tables may differ in more than its bytes: and and or go through
// EncodeAddGroup here but through EncodeAlu8 on the Z180. The same bytes may also carry another
// name, as 0xED 0x45 is lret here and retn there. The bound 59 is repeated in kQuendleTable and
// has to change with it.
constexpr InstructionRow kQuendleRows[59] = {
    {"ret", 223, {0x00, 0x00}, EncodeRet, {0, 0}, 0},
    {"reti", 193, {0xED, 0x4D}, EncodeFixed, {0, 0}, 0},
    {"cp", 205, {0x38, 0x00}, EncodeAlu8, {0, 0}, 3},
    {"cpl", 192, {0x2F, 0x00}, EncodeFixed, {0, 0}, 3},
    {"equ", 240, {0x00, 0x00}, EncodeFixed, {0, 0}, 3},
    {"inc", 209, {0x03, 0x04}, EncodeIncDec, {0, 0}, 3},
    {"dec", 210, {0x0B, 0x05}, EncodeIncDec, {0, 0}, 3},
    {"jp", 219, {0x00, 0x00}, EncodeJp, {0, 0}, 0},
    {"jr", 220, {0x18, 0x00}, EncodeRelJump, {0, 0}, 0},
    {"ex", 200, {0x00, 0x00}, EncodeEx, {0, 0}, 3},
    {"exx", 192, {0xD9, 0x00}, EncodeFixed, {0, 0}, 0},
    {"mul", 192, {0xF7, 0x00}, EncodeFixed, {0, 0}, 0},
    {"nop", 192, {0x00, 0x00}, EncodeFixed, {0, 0}, 0},
    {"or", 203, {0x30, 0x00}, EncodeAddGroup, {0, 0}, 3},
    {"pop", 199, {0x00, 0x00}, EncodePushPop, {0, 0}, 3},
    {"push", 198, {0x00, 0x00}, EncodePushPop, {0, 0}, 0},
    {"rl", 213, {0x10, 0x00}, EncodeRotate, {0, 0}, 3},
    {"rla", 192, {0x17, 0x00}, EncodeFixed, {0, 0}, 3},
    {"rlc", 212, {0x00, 0x00}, EncodeRotate, {0, 0}, 3},
    {"rlca", 192, {0x07, 0x00}, EncodeFixed, {0, 0}, 3},
    {"rr", 215, {0x18, 0x00}, EncodeRotate, {0, 0}, 3},
    {"rra", 192, {0x1F, 0x00}, EncodeFixed, {0, 0}, 3},
    {"rrc", 214, {0x08, 0x00}, EncodeRotate, {0, 0}, 3},
    {"rrca", 192, {0x0F, 0x00}, EncodeFixed, {0, 0}, 3},
    {"rst", 224, {0x00, 0x00}, EncodeRst, {0, 0}, 0},
    {"sbc", 208, {0x42, 0x18}, EncodeAddGroup, {0, 0}, 3},
    {"scf", 192, {0x37, 0x00}, EncodeFixed, {0, 0}, 3},
    {"set", 195, {0xC0, 0x00}, EncodeBitOp, {0, 0}, 0},
    {"sla", 216, {0x20, 0x00}, EncodeRotate, {0, 0}, 3},
    {"call", 222, {0x00, 0x00}, EncodeCall, {0, 0}, 0},
    {"add", 206, {0x09, 0x00}, EncodeAddGroup, {0, 0}, 3},
    {"ccf", 192, {0x3F, 0x00}, EncodeFixed, {0, 0}, 3},
    {"sra", 217, {0x28, 0x00}, EncodeRotate, {0, 0}, 3},
    {"srl", 218, {0x38, 0x00}, EncodeRotate, {0, 0}, 3},
    {"sub", 201, {0x10, 0x00}, EncodeAlu8, {0, 0}, 3},
    {"xor", 204, {0x28, 0x00}, EncodeAlu8, {0, 0}, 3},
    {"adc", 207, {0x4A, 0x08}, EncodeAddGroup, {0, 0}, 3},
    {"bit", 194, {0x40, 0x00}, EncodeBitOp, {0, 0}, 3},
    {"ld", 197, {0x00, 0x00}, EncodeLd, {0, 0}, 1},
    {"djnz", 221, {0x10, 0x00}, EncodeRelJump, {0, 0}, 3},
    {"ldd", 194, {0xED, 0xA8}, EncodeBlockMove, {0, 0}, 0},
    {"lddr", 194, {0xED, 0xB8}, EncodeBlockMove, {0, 0}, 0},
    {"ldi", 194, {0xED, 0xA0}, EncodeBlockMove, {0, 0}, 0},
    {"ldir", 194, {0xED, 0xB0}, EncodeBlockMove, {0, 0}, 0},
    {"and", 202, {0x20, 0x00}, EncodeAddGroup, {0, 0}, 3},
    {"neg", 193, {0xED, 0x44}, EncodeFixed, {0, 0}, 3},
    {"res", 196, {0x80, 0x00}, EncodeBitOp, {0, 0}, 3},
    {"bool", 232, {0x00, 0x00}, EncodeAddGroup, {0, 0}, 3},
    {"ipres", 193, {0xED, 0x5D}, EncodeFixed, {0, 0}, 0},
    {"ipset", 233, {0xED, 0x00}, EncodeIpset, {0, 0}, 0},
    {"ioi", 192, {0xD3, 0x00}, EncodeFixed, {0, 0}, 0},
    {"ioe", 192, {0xDB, 0x00}, EncodeFixed, {0, 0}, 0},
    {"altd", 192, {0x76, 0x00}, EncodeFixed, {0, 0}, 0},
    {"ldp", 245, {0x00, 0x00}, EncodeLdp, {0, 0}, 0},
    {"ljp", 247, {0x00, 0x00}, EncodeJp, {0, 0}, 0},
    {"lcall", 246, {0x00, 0x00}, EncodeCall, {0, 0}, 0},
    {"lret", 193, {0xED, 0x45}, EncodeFixed, {0, 0}, 0},
    {"dw", 242, {0x00, 0x00}, EncodeDw, {0, 0}, 0},
    {"db", 241, {0x00, 0x00}, EncodeDb, {0, 0}, 0},
};

// Each condition takes eight characters, four for the lower case form and four for the upper case
// one, with a space filling up one-letter names. ConditionValue divides an offset by 8, so the
// padding and the order fix the condition numbers: nz is 0, z is 1, nc is 2 and c is 3.
const char kZ180Conditions[] = "*nz|*NZ|*z| *Z| *nc|*NC|*c| *C| *po|*PO|*pe|*PE|*p| *P| *m| *M| ";
// Differs from the Z180 string only at numbers 4 and 5, where lz and lo replace po and pe.
const char kQuendleConditions[] = "*nz|*NZ|*z| *Z| *nc|*NC|*c| *C| *lz|*LZ|*lo|*LO|*p| *P| *m| *M| ";

// The addresses of these two objects tell the sets apart in IsQuendleSet, ConditionValue and
// FindMnemonic, so they must be passed by reference; a copy of the Z180 table would be searched as
// the Quendle's.
const InstructionTable kZ180Table{kZ180Rows, 80, kZ180Conditions};
const InstructionTable kQuendleTable{kQuendleRows, 59, kQuendleConditions};

struct RegisterName {
  const char* name;
  int code;
};
// Both cases are listed because register names are packed without folding: hl and HL are found, Hl
// is not. The single registers a to l use the codes of the Z80 register field, which has no
// register at 6. Names sharing a code, such as i and iir, are the same to the encoders. The empty
// name ends the loop that fills kRegisterSlots.
constexpr RegisterName kRegisters[] = {
    {"b", 0},   {"c", 1},   {"d", 2},   {"e", 3},   {"h", 4},   {"l", 5},   {"a", 7},    {"i", 8},
    {"r", 9},   {"iir", 8}, {"eir", 9}, {"bc", 10}, {"de", 11}, {"hl", 12}, {"sp", 13},  {"ix", 14},
    {"iy", 15}, {"af", 16}, {"xpc", 17}, {"B", 0},  {"C", 1},   {"D", 2},   {"E", 3},    {"H", 4},
    {"L", 5},   {"A", 7},   {"I", 8},   {"R", 9},   {"IIR", 8}, {"EIR", 9}, {"BC", 10},  {"DE", 11},
    {"HL", 12}, {"SP", 13}, {"IX", 14}, {"IY", 15}, {"AF", 16}, {"XPC", 17}, {"", -1},
};

const u8 kMemThroughHl[10] = {0x8E, 0x86, 0xA6, 0xBE, 0xB6, 0x9E, 0x96, 0xAE, 0x35, 0x34};

constexpr int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// A name of at most eight characters as one number (ASCII letters lowered
// when `fold`), so that a lookup compares numbers; false for a longer name,
// which names no mnemonic or register.
constexpr bool PackName(const char* name, bool fold, u64* key) {
  u64 packed = 0;
  for (int i = 0; name[i] != 0; ++i) {
    // Refuses the ninth character before it would be shifted by 64 bits, which is undefined. The
    // caller's key is then left unwritten.
    if (i == 8) return false;
    // Without the unsigned cast a character above 127 could be sign-extended and set the bits of
    // all later characters.
    int c = static_cast<unsigned char>(name[i]);
    // The first character lands in the lowest byte: ld packs to 0x646C, from 'l' as 0x6C and 'd'
    // as 0x64.
    packed |= static_cast<u64>(fold ? Lower(c) : c) << (8 * i);
  }
  *key = packed;
  return true;
}

// Packed names with a number each (not negative), in an open-addressed
// table made when the program is compiled: a lookup packs the name once and
// probes from the slot its packed form picks.
class PackedNameTable {
 public:
  // Takes the first free slot from the key's own slot on, wrapping at the end. The key must not be
  // 0, and a free slot must exist or the loop would not end. Equal keys are not merged: the one
  // added first is the one Find meets.
  constexpr void Add(u64 key, int value) {
    std::size_t i = SlotOf(key);
    while (slots_[i].key != 0) i = (i + 1) % kSlots;
    slots_[i] = {key, value};
  }
  // The number of the name, or -1.
  int Find(u64 key) const {
    // Stopping at the first free slot is enough because entries are never removed, so no gap can
    // open between a key's own slot and its entry.
    for (std::size_t i = SlotOf(key); slots_[i].key != 0; i = (i + 1) % kSlots) {
      if (slots_[i].key == key) return slots_[i].value;
    }
    return -1;
  }

 private:
  // More than twice the slots of the largest table, so that probes stay short
  // and a free slot always ends them.
  static constexpr std::size_t kSlots = 256;
  // The multiplication wraps at 64 bits and the shift keeps the top eight, which gives 0 to 255.
  // The shift therefore belongs to kSlots being 256, and the two must change together.
  static constexpr std::size_t SlotOf(u64 key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 56); }
  struct Slot {
    u64 key = 0;  // 0: free (no name packs to 0)
    int value = -1;
  };
  std::array<Slot, kSlots> slots_{};
};

// The rows of a table by their lowered mnemonics.
template <std::size_t N>
constexpr PackedNameTable MnemonicSlots(const InstructionRow (&rows)[N]) {
  PackedNameTable table;
  for (std::size_t i = 0; i < N; ++i) {
    u64 key = 0;
    // The row's index is stored, not its position in the hash table, so rows can be reordered
    // freely. A mnemonic of more than eight characters would be left out without a message and
    // never be found.
    if (rows[i].mnemonic[0] != 0 && PackName(rows[i].mnemonic, true, &key)) table.Add(key, static_cast<int>(i));
  }
  return table;
}
constexpr PackedNameTable kZ180Mnemonics = MnemonicSlots(kZ180Rows);
constexpr PackedNameTable kQuendleMnemonics = MnemonicSlots(kQuendleRows);

// The register codes by their names as written (lower or upper case).
constexpr PackedNameTable kRegisterSlots = [] {
  PackedNameTable table;
  for (const RegisterName* r = kRegisters; r->name[0] != 0; ++r) {
    u64 key = 0;
    // The result can be ignored because the longest register name has three characters.
    PackName(r->name, false, &key);
    table.Add(key, r->code);
  }
  return table;
}();

}  // namespace

// Each operation takes two neighbouring entries, the ix form at the even index and the iy form
// behind it: rr stands at 10 and 11.
const char* const kIndexedCbForms[20] = {
    "bit b, (ix+d)", "bit b, (iy+d)", "res b, (ix+d)", "res b, (iy+d)", "set b, (ix+d)",
    "set b, (iy+d)", "rl (ix+d)",     "rl (iy+d)",     "rlc (ix+d)",    "rlc (iy+d)",
    "rr (ix+d)",     "rr (iy+d)",     "rrc (ix+d)",    "rrc (iy+d)",    "sla (ix+d)",
    "sla (iy+d)",    "sra (ix+d)",    "sra (iy+d)",    "srl (ix+d)",    "srl (iy+d)",
};

// The row that LookupMnemonic matched last. It can be null, and PeekRegister then takes its prefix
// permission as 0.
const InstructionRow* gAsmCurrentRow = nullptr;
const InstructionTable* gCurrentInstructionTable = nullptr;
u8 gIoPrefixPendingMark = 0;
u8 gIoPrefixArmedMark = 0;

const InstructionTable& Z180InstructionTable() { return kZ180Table; }
const InstructionTable& QuendleInstructionTable() { return kQuendleTable; }

// gTargetCpuKind must be set before the call, since it is read only here and a later change does
// not move the table. Any kind other than the Z180 selects the Quendle.
void SelectInstructionSet() {
  // The disassembler's condition names follow the same processor kind.
  gCurrentInstructionTable = gTargetCpuKind == CpuKind::Z180 ? &kZ180Table : &kQuendleTable;
  gConditionNames = ConditionNamesFor(gTargetCpuKind);
}

// Afterwards LookupMnemonic and ConditionValue find nothing until SelectInstructionSet runs again.
// Register names do not depend on the set and are still found.
void ResetInstructionSet() {
  gCurrentInstructionTable = nullptr;
  gAsmCurrentRow = nullptr;
  gIoPrefixPendingMark = 0;
  gIoPrefixArmedMark = 0;
}

// Finds a mnemonic in any mix of cases, as both the rows and the name are lowered when packed. It
// changes no shared state, so a trial can use it on a table that is not selected. Null stands for
// an empty, too long or unknown name.
const InstructionRow* FindMnemonic(const InstructionTable& table, const char* name) {
  if (name[0] == 0) return nullptr;
  u64 key = 0;
  if (!PackName(name, true, &key)) return nullptr;
  const bool z180 = &table == &kZ180Table;
  const int row = (z180 ? kZ180Mnemonics : kQuendleMnemonics).Find(key);
  if (row < 0) return nullptr;
  // The pointer leads into a static array and stays valid for the whole program.
  return z180 ? &kZ180Rows[row] : &kQuendleRows[row];
}

const InstructionRow* LookupMnemonic(const char* name) {
  if (gCurrentInstructionTable == nullptr) return nullptr;
  const InstructionRow* row = FindMnemonic(*gCurrentInstructionTable, name);
  // A failed lookup keeps the previous row, so a caller must go by the returned pointer and not by
  // gAsmCurrentRow.
  if (row != nullptr) gAsmCurrentRow = row;
  return row;
}

bool IsQuendleSet() { return gCurrentInstructionTable == &kQuendleTable; }

// While the loan lasts, IsQuendleSet, LookupMnemonic and ConditionValue follow the lent table.
// gConditionNames is not touched. Loans can be nested, because each one keeps the pointers it
// found.
InstructionSetLoan::InstructionSetLoan(const InstructionTable& table)
    : previousTable_(gCurrentInstructionTable), previousRow_(gAsmCurrentRow) {
  gCurrentInstructionTable = &table;
}

InstructionSetLoan::~InstructionSetLoan() {
  gCurrentInstructionTable = previousTable_;
  // The row goes back too, so that a lookup made during the loan does not leave a row of the lent
  // set behind.
  gAsmCurrentRow = previousRow_;
}

// The case is kept, unlike in FindMnemonic, so a name in mixed case gives -1 and can serve as a
// symbol.
int LookupRegisterName(const char* name) {
  u64 key = 0;
  if (name[0] == 0 || !PackName(name, false, &key)) return -1;
  return kRegisterSlots.Find(key);
}

// Passes the caller's buffer on to ConditionValue, so even this test may rewrite the name.
bool IsConditionName(char* name) { return ConditionValue(name) >= 0; }

// Returns the condition's number in the current set, or -1. The name must be in a writable buffer
// of at least three bytes, since a synonym is replaced in place and v grows to two letters. The
// caller sees the replaced name afterwards.
int ConditionValue(char* name) {
  // The limit of two characters also protects key below: the star, two letters, the bar and the
  // terminator fill its five bytes exactly.
  if (gCurrentInstructionTable == nullptr || std::strlen(name) > 2 || name[0] == 0) return -1;
  if (gCurrentInstructionTable == &kQuendleTable) {
    // Synonyms are matched in any case and replaced by the lower case name in the string: NV
    // becomes lz and gives 4, V becomes lo and gives 5.
    if (strcasecmp(name, "nv") == 0) std::strcpy(name, "lz");
    else if (strcasecmp(name, "v") == 0) std::strcpy(name, "lo");
  }
  char key[5] = {'*', 0, 0, 0, 0};
  std::strcat(key, name);
  // The star and the bar make the match cover a whole name; a bare c would already be found inside
  // nc.
  std::strcat(key, "|");
  const char* hit = std::strstr(gCurrentInstructionTable->conditions, key);
  if (hit == nullptr) return -1;
  // Both spellings of a condition fall into the same eight characters: *nc| is at 16 and *NC| at
  // 20, and both give 2.
  return static_cast<int>((hit - gCurrentInstructionTable->conditions) / 8);
}

bool IsMemoryThroughHlOpcode(u8 byte) {
  for (u8 b : kMemThroughHl) {
    if (b == byte) return true;
  }
  // The mask ignores bits 3 to 5, so the second test takes 0x46, 0x4E and so on in steps of 8 up
  // to 0x7E.
  return (byte >= 0x70 && byte <= 0x77) || (byte & 0xC7) == 0x46;
}

// Answers once for each arming: the mark is cleared before the byte is judged, so a second call
// returns false whatever its byte. False can mean that nothing was armed or that the byte does not
// fit; a caller that needs the difference must read gIoPrefixArmedMark first.
bool CheckIoPrefixTarget(u8 byte) {
  if (gIoPrefixArmedMark == 0) return false;
  gIoPrefixArmedMark = 0;
  return IsMemoryThroughHlOpcode(byte);
}

namespace {
// The marks and the matched row live for one instruction.
void ResetInstructionMarks() {
  gAsmCurrentRow = nullptr;
  gIoPrefixPendingMark = 0;
  gIoPrefixArmedMark = 0;
}
// Two resets are registered because the lives differ: this one leaves the selected table in place,
// while the run reset below clears it together with the marks and the row.
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kAsm, StateLife::kCompile, "asm/asm_tables",
                                                   ResetInstructionMarks);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kAsm, StateLife::kRun, "asm/asm_tables", ResetInstructionSet);
}  // namespace

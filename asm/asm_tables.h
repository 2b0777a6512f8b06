// The assembler's vocabulary: one instruction table per instruction set, the
// shared register table, the condition names and the I/O-prefix hazard test.
#pragma once

#include "platform/types.h"

struct AssembleRecord;
using AsmEncoder = void (*)(AssembleRecord&);

// Instruction classes (token values of mnemonics).
enum : u8 {
  kClsFixed1 = 192,
  kClsFixed2 = 193,
  kClsFixedMem = 194,
  kClsSet = 195,
  kClsRes = 196,
  kClsLd = 197,
  kClsPush = 198,
  kClsPop = 199,
  kClsEx = 200,
  kClsSub = 201,
  kClsAnd = 202,
  kClsOr = 203,
  kClsXor = 204,
  kClsCp = 205,
  kClsAdd = 206,
  kClsAdc = 207,
  kClsSbc = 208,
  kClsInc = 209,
  kClsDec = 210,
  kClsIm = 211,
  kClsRlc = 212,
  kClsRl = 213,
  kClsRrc = 214,
  kClsRr = 215,
  kClsSla = 216,
  kClsSra = 217,
  kClsSrl = 218,
  kClsJp = 219,
  kClsJr = 220,
  kClsDjnz = 221,
  kClsCall = 222,
  kClsRet = 223,
  kClsRst = 224,
  kClsIn = 225,
  kClsOut = 226,
  kClsIn0 = 227,
  kClsOut0 = 228,
  kClsMlt = 229,
  kClsTst = 230,
  kClsTstio = 231,
  kClsBool = 232,
  kClsIpset = 233,
  kClsEqu = 240,
  kClsDb = 241,
  kClsDw = 242,
  kClsLdp = 245,
  kClsLcall = 246,
  kClsLjp = 247,
};

struct InstructionRow {
  const char* mnemonic;
  u8 cls;
  u8 opcode[2];
  AsmEncoder encoder;
  u32 reserved[2];
  u8 prefixPermission;  // bit 0/1: altd allowed; bit 1: ix/iy alternate destinations

  u16 OpcodeWord() const { return static_cast<u16>(opcode[0] | (opcode[1] << 8)); }
};

// Register codes of the register table.
enum : int {
  kRegB = 0,
  kRegC = 1,
  kRegD = 2,
  kRegE = 3,
  kRegH = 4,
  kRegL = 5,
  kRegMemHl = 6,
  kRegA = 7,
  kRegI = 8,
  kRegR = 9,
  kRegBC = 10,
  kRegDE = 11,
  kRegHL = 12,
  kRegSP = 13,
  kRegIX = 14,
  kRegIY = 15,
  kRegAF = 16,
  kRegXPC = 17,
};

struct InstructionTable {
  const InstructionRow* rows;
  int count;
  const char* conditions;
};
const InstructionTable& Z180InstructionTable();
const InstructionTable& QuendleInstructionTable();

// The current selection.
extern const InstructionRow* gAsmCurrentRow;
extern const InstructionTable* gCurrentInstructionTable;
inline const InstructionTable* CurrentInstructionTable() { return gCurrentInstructionTable; }

void SelectInstructionSet();
// The row of a mnemonic of the current set (case folded), which becomes the
// current row; null when the set has none.
const InstructionRow* LookupMnemonic(const char* name);
// The row of a mnemonic in a given set, changing nothing.
const InstructionRow* FindMnemonic(const InstructionTable& table, const char* name);
// The instruction set the assembler works with is the Quendle's: the one of
// the compile's processor kind, or the one an instruction is tried on.
bool IsQuendleSet();

// Lends the assembler another instruction set while it lives (one instruction
// tried on it); the processor kind of the compile stays as it is.
class InstructionSetLoan {
 public:
  explicit InstructionSetLoan(const InstructionTable& table);
  ~InstructionSetLoan();
  InstructionSetLoan(const InstructionSetLoan&) = delete;
  InstructionSetLoan& operator=(const InstructionSetLoan&) = delete;

 private:
  const InstructionTable* previousTable_;
  const InstructionRow* previousRow_;
};
int LookupRegisterName(const char* name);
// May rewrite the Quendle synonyms nv and v in place (name needs 3 bytes).
bool IsConditionName(char* name);
int ConditionValue(char* name);  // -1 when none

// I/O-prefix hazard marks and test.
extern u8 gIoPrefixPendingMark;
extern u8 gIoPrefixArmedMark;
bool IsMemoryThroughHlOpcode(u8 byte);
bool CheckIoPrefixTarget(u8 byte);

// Texts of the indexed CB forms: form 2k is operation k with ix, 2k+1 with iy.
extern const char* const kIndexedCbForms[20];

// Forgets the selection and the marks (test and compile isolation).
void ResetInstructionSet();

// Every row of both instruction tables, with the operand forms its encoder
// accepts, against the bytes each form must give.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "asm_fixture.h"
#include "asm/asm_tables.h"
#include "support/session_reset.h"

namespace {

// Checks both instruction sets against one table of source lines and expected bytes, in which
// these bits say the set or sets a line belongs to. For each CPU the parameterised tests filter
// the table by its bit, then assemble the lines, decode the bytes and assemble the text again, and
// look for mnemonics without a line. The plain tests at the end call the lookup functions
// directly. They choose the CPU through gTargetCpuKind followed by SelectInstructionSet, in that
// order, and reset the session afterwards if they changed it.
enum Sets { kZ = 1, kQ = 2, kBoth = 3 };

// The bytes are hex text separated by blanks. An empty text means the line is valid but produces
// no code, as with an equ.
struct EncodingCase {
  int sets;
  const char* line;
  const char* bytes;
};

// A line whose encoding depends on the CPU appears twice with different bits: ex (sp),hl is E3 on
// the Z180 and ED 54 on the Quendle. The relative jumps count on the code starting at 1000h: jr
// 1010h is two bytes long, so its distance is 1010h - 1002h = 0Eh. Immediates may be cut to a
// byte, as ld a,300 keeps 300 - 256 = 2Ch.
const EncodingCase kCases[] = {
    // Fixed opcodes.
    {kBoth, "nop", "00"}, {kBoth, "rlca", "07"}, {kBoth, "rrca", "0F"}, {kBoth, "rla", "17"},
    {kBoth, "rra", "1F"}, {kBoth, "cpl", "2F"}, {kBoth, "scf", "37"}, {kBoth, "ccf", "3F"},
    {kBoth, "exx", "D9"}, {kBoth, "neg", "ED 44"}, {kBoth, "reti", "ED 4D"},
    {kBoth, "ldi", "ED A0"}, {kBoth, "ldir", "ED B0"}, {kBoth, "ldd", "ED A8"}, {kBoth, "lddr", "ED B8"},
    {kZ, "daa", "27"}, {kZ, "halt", "76"}, {kZ, "di", "F3"}, {kZ, "ei", "FB"}, {kZ, "retn", "ED 45"},
    {kZ, "rld", "ED 6F"}, {kZ, "rrd", "ED 67"}, {kZ, "slp", "ED 76"}, {kZ, "cpi", "ED A1"},
    {kZ, "cpir", "ED B1"}, {kZ, "cpd", "ED A9"}, {kZ, "cpdr", "ED B9"}, {kZ, "ini", "ED A2"},
    {kZ, "inir", "ED B2"}, {kZ, "ind", "ED AA"}, {kZ, "indr", "ED BA"}, {kZ, "outi", "ED A3"},
    {kZ, "otir", "ED B3"}, {kZ, "outd", "ED AB"}, {kZ, "otdr", "ED BB"}, {kZ, "otim", "ED 83"},
    {kZ, "otimr", "ED 93"}, {kZ, "otdm", "ED 8B"}, {kZ, "otdmr", "ED 9B"},
    {kQ, "mul", "F7"}, {kQ, "ipres", "ED 5D"}, {kQ, "lret", "ED 45"},
    {kQ, "ioi ld a,(hl)", "D3 7E"}, {kQ, "ioe ld (hl),a", "DB 77"}, {kQ, "altd ld a,b", "76 78"},
    {kBoth, "x: equ 3", ""},
    // Returns and restarts.
    {kBoth, "ret", "C9"}, {kBoth, "ret nz", "C0"}, {kBoth, "ret Z", "C8"}, {kBoth, "ret m", "F8"},
    {kZ, "ret pe", "E8"}, {kQ, "ret lz", "E0"}, {kQ, "ret v", "E8"},
    {kBoth, "rst 28h", "EF"}, {kBoth, "rst 10h", "D7"}, {kBoth, "rst 38h", "FF"}, {kZ, "rst 0", "C7"},
    {kZ, "rst 30h", "F7"}, {kZ, "im 0", "ED 46"}, {kZ, "im 1", "ED 56"}, {kZ, "im 2", "ED 5E"},
    {kQ, "ipset 0", "ED 46"}, {kQ, "ipset 1", "ED 56"}, {kQ, "ipset 2", "ED 4E"}, {kQ, "ipset 3", "ED 5E"},
    // 8-bit arithmetic and logic.
    {kBoth, "cp b", "B8"}, {kBoth, "cp (hl)", "BE"}, {kBoth, "cp (ix+1)", "DD BE 01"}, {kBoth, "cp 5", "FE 05"},
    {kBoth, "cp a,b", "B8"}, {kBoth, "cp -128", "FE 80"}, {kBoth, "sub b", "90"}, {kBoth, "sub a,(ix+1)", "DD 96 01"},
    {kBoth, "sub 3", "D6 03"}, {kBoth, "xor a", "AF"}, {kBoth, "xor 1", "EE 01"}, {kBoth, "or c", "B1"},
    {kBoth, "or 0Fh", "F6 0F"}, {kBoth, "and b", "A0"}, {kBoth, "and (iy-2)", "FD A6 FE"}, {kBoth, "and 0Fh", "E6 0F"},
    {kBoth, "add a,b", "80"}, {kBoth, "add a,(hl)", "86"}, {kBoth, "add a,5", "C6 05"}, {kBoth, "adc a,c", "89"},
    {kBoth, "sbc a,b", "98"}, {kBoth, "sbc a,5", "DE 05"},
    // 16-bit arithmetic.
    {kBoth, "add hl,bc", "09"}, {kBoth, "add hl,sp", "39"}, {kBoth, "add ix,de", "DD 19"}, {kBoth, "add ix,ix", "DD 29"},
    {kBoth, "add iy,sp", "FD 39"}, {kBoth, "adc hl,de", "ED 5A"}, {kBoth, "adc hl,sp", "ED 7A"},
    {kBoth, "sbc hl,de", "ED 52"}, {kBoth, "sbc hl,bc", "ED 42"},
    {kQ, "add sp,-2", "27 FE"}, {kQ, "and hl,de", "DC"}, {kQ, "and ix,de", "DD DC"}, {kQ, "or hl,de", "EC"},
    {kQ, "or iy,de", "FD EC"}, {kQ, "bool hl", "CC"}, {kQ, "bool ix", "DD CC"}, {kQ, "bool iy", "FD CC"},
    // inc and dec.
    {kBoth, "inc b", "04"}, {kBoth, "inc a", "3C"}, {kBoth, "inc (hl)", "34"}, {kBoth, "inc (ix+2)", "DD 34 02"},
    {kBoth, "inc bc", "03"}, {kBoth, "inc sp", "33"}, {kBoth, "inc ix", "DD 23"}, {kBoth, "inc iy", "FD 23"},
    {kBoth, "dec c", "0D"}, {kBoth, "dec (hl)", "35"}, {kBoth, "dec (iy-1)", "FD 35 FF"}, {kBoth, "dec de", "1B"},
    {kBoth, "dec ix", "DD 2B"},
    // Rotates, shifts and bits.
    {kBoth, "rlc a", "CB 07"}, {kBoth, "rrc d", "CB 0A"}, {kBoth, "rl b", "CB 10"}, {kBoth, "rl (hl)", "CB 16"},
    {kBoth, "rl (ix+1)", "DD CB 01 16"}, {kBoth, "rr c", "CB 19"}, {kBoth, "rr b", "CB 18"},
    {kBoth, "sla e", "CB 23"}, {kBoth, "sra h", "CB 2C"}, {kBoth, "srl l", "CB 3D"}, {kBoth, "srl (iy+5)", "FD CB 05 3E"},
    {kQ, "rr hl", "FC"}, {kQ, "rr de", "FB"}, {kQ, "rr ix", "DD FC"}, {kQ, "rr iy", "FD FC"}, {kQ, "rl de", "F3"},
    {kBoth, "bit 7,h", "CB 7C"}, {kBoth, "bit 0,(hl)", "CB 46"}, {kBoth, "res 1,a", "CB 8F"},
    {kBoth, "set 3,b", "CB D8"}, {kBoth, "set 0,(hl)", "CB C6"}, {kBoth, "set 7,(ix+2)", "DD CB 02 FE"},
    {kBoth, "res 2,(iy-3)", "FD CB FD 96"},
    // push, pop, exchanges.
    {kBoth, "push bc", "C5"}, {kBoth, "push de", "D5"}, {kBoth, "push hl", "E5"}, {kBoth, "push af", "F5"},
    {kBoth, "push iy", "FD E5"}, {kBoth, "pop bc", "C1"}, {kBoth, "pop af", "F1"}, {kBoth, "pop ix", "DD E1"},
    {kQ, "push ip", "ED 76"}, {kQ, "pop IP", "ED 7E"},
    {kBoth, "ex de,hl", "EB"}, {kBoth, "ex af,af'", "08"}, {kBoth, "ex (sp),ix", "DD E3"}, {kBoth, "ex (sp),iy", "FD E3"},
    {kZ, "ex (sp),hl", "E3"}, {kQ, "ex (sp),hl", "ED 54"}, {kQ, "ex de',hl", "E3"}, {kQ, "ex de,hl'", "76 EB"},
    // Jumps and calls (targets in root).
    {kBoth, "jp 1234h", "C3 34 12"}, {kBoth, "jp nz,1234h", "C2 34 12"}, {kBoth, "jp m,1234h", "FA 34 12"},
    {kBoth, "jp (hl)", "E9"}, {kBoth, "jp (ix)", "DD E9"}, {kBoth, "jp (iy)", "FD E9"},
    {kQ, "jp nv,1234h", "E2 34 12"}, {kQ, "jp v,1234h", "EA 34 12"}, {kQ, "jp lo,1234h", "EA 34 12"},
    {kZ, "jp pe,1234h", "EA 34 12"},
    {kBoth, "jr 1010h", "18 0E"}, {kBoth, "jr nz,1000h", "20 FE"}, {kBoth, "jr c,1005h", "38 03"},
    {kBoth, "djnz 1000h", "10 FE"},
    {kBoth, "call 1234h", "CD 34 12"}, {kZ, "call nz,1234h", "C4 34 12"},
    {kQ, "ljp 1234h", "C7 34 12 00"}, {kQ, "t: equ 1234h $ lcall t", "CF 34 12 00"}, {kQ, "lcall 5,1234h", "CF 34 12 05"},
    // Z180 I/O, test and multiply.
    {kZ, "in b,(c)", "ED 40"}, {kZ, "in a,(10h)", "DB 10"}, {kZ, "in0 e,(20h)", "ED 18 20"},
    {kZ, "out (c),a", "ED 79"}, {kZ, "out (10h),a", "D3 10"}, {kZ, "out0 (20h),b", "ED 01 20"},
    {kZ, "tst b", "ED 04"}, {kZ, "tst (hl)", "ED 34"}, {kZ, "tst 5", "ED 64 05"}, {kZ, "tstio 7", "ED 74 07"},
    {kZ, "mlt bc", "ED 4C"}, {kZ, "mlt sp", "ED 7C"},
    // Loads.
    {kBoth, "ld a,b", "78"}, {kBoth, "LD A,B", "78"}, {kBoth, "Ld e,l", "5D"}, {kBoth, "ld b,(hl)", "46"},
    {kBoth, "ld c,(ix+2)", "DD 4E 02"}, {kBoth, "ld d,5", "16 05"}, {kBoth, "ld a,300", "3E 2C"},
    {kBoth, "ld a,(bc)", "0A"}, {kBoth, "ld a,(de)", "1A"}, {kBoth, "ld a,(1234h)", "3A 34 12"},
    {kBoth, "ld (bc),a", "02"}, {kBoth, "ld (de),a", "12"}, {kBoth, "ld (hl),c", "71"}, {kBoth, "ld (hl),7", "36 07"},
    {kBoth, "ld (iy+1),e", "FD 73 01"}, {kBoth, "ld (ix+3),7", "DD 36 03 07"}, {kBoth, "ld (1234h),a", "32 34 12"},
    {kBoth, "ld bc,1234h", "01 34 12"}, {kBoth, "ld sp,1234h", "31 34 12"}, {kBoth, "ld ix,1234h", "DD 21 34 12"},
    {kBoth, "ld hl,(1234h)", "2A 34 12"}, {kBoth, "ld iy,(1234h)", "FD 2A 34 12"},
    {kBoth, "ld de,(1234h)", "ED 5B 34 12"}, {kBoth, "ld sp,(1234h)", "ED 7B 34 12"},
    {kBoth, "ld (1234h),hl", "22 34 12"}, {kBoth, "ld (1234h),ix", "DD 22 34 12"},
    {kBoth, "ld (1234h),bc", "ED 43 34 12"}, {kBoth, "ld (1234h),sp", "ED 73 34 12"},
    {kBoth, "ld sp,hl", "F9"}, {kBoth, "ld sp,ix", "DD F9"}, {kBoth, "ld iir,a", "ED 4F"}, {kBoth, "ld eir,a", "ED 47"},
    {kBoth, "ld a,iir", "ED 5F"}, {kBoth, "ld a,eir", "ED 57"}, {kBoth, "ld (ix),a", "DD 77 00"},
    {kZ, "ld i,a", "ED 47"}, {kZ, "ld r,a", "ED 4F"}, {kZ, "ld a,i", "ED 57"}, {kZ, "ld a,r", "ED 5F"},
    {kQ, "ld i,a", "ED 4F"}, {kQ, "ld r,a", "ED 47"}, {kQ, "ld a,i", "ED 5F"}, {kQ, "ld a,r", "ED 57"},
    {kQ, "ld ix,hl", "DD 7D"}, {kQ, "ld hl,iy", "FD 7C"}, {kQ, "ld xpc,a", "ED 67"}, {kQ, "ld a,xpc", "ED 77"},
    {kQ, "ld bc',de", "ED 41"}, {kQ, "ld hl',bc", "ED 69"}, {kQ, "ld de',bc", "ED 59"},
    {kQ, "ld hl,(sp+4)", "C4 04"}, {kQ, "ld ix,(sp+4)", "DD C4 04"}, {kQ, "ld (sp+6),hl", "D4 06"},
    {kQ, "ld (sp+6),iy", "FD D4 06"}, {kQ, "ld hl,(ix+4)", "E4 04"}, {kQ, "ld hl,(iy+4)", "FD E4 04"},
    {kQ, "ld hl,(hl+4)", "DD E4 04"}, {kQ, "ld hl,(hl)", "DD E4 00"}, {kQ, "ld (ix+2),hl", "F4 02"},
    {kQ, "ld (hl+2),hl", "DD F4 02"}, {kQ, "ld (hl),hl", "DD F4 00"}, {kQ, "ld a',b", "76 78"},
    {kQ, "ld` a,b", "76 78"}, {kQ, "ld hl',1234h", "76 21 34 12"},
    {kQ, "ldp (hl),hl", "ED 64"}, {kQ, "ldp (ix),hl", "DD 64"}, {kQ, "ldp (iy),hl", "FD 64"},
    {kQ, "ldp (1234h),hl", "ED 65 34 12"}, {kQ, "ldp (1234h),iy", "FD 65 34 12"}, {kQ, "ldp hl,(hl)", "ED 6C"},
    {kQ, "ldp hl,(iy)", "FD 6C"}, {kQ, "ldp hl,(1234h)", "ED 6D 34 12"}, {kQ, "ldp ix,(1234h)", "DD 6D 34 12"},
    // Data.
    {kBoth, "db \"AB\",1", "41 42 01"}, {kBoth, "dw 1,2", "01 00 02 00"},
};

// Finds the instruction word that a line counts for in the coverage test. A label is skipped and a
// trailing backtick is dropped, so ld` counts as ld. A prefix such as ioi or altd counts for
// itself and not for the instruction behind it.
std::string Mnemonic(const char* line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (!word.empty() && word.back() == ':') {
    in >> word;
    // A label with equ may be followed by a real instruction after the $ sign: "t: equ 1234h $
    // lcall t" gives lcall. In "x: equ 3" the stream ends after the value, the later reads fail
    // without touching word, and it stays equ, which covers that row.
    if (word == "equ") {
      std::string rest;
      in >> rest >> rest >> word;
    }
  }
  while (!word.empty() && word.back() == '`') word.pop_back();
  // tolower accepts only values of unsigned char and EOF, so a plain char that may be negative is
  // converted first.
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// The parameter is the CPU, so each TEST_P below runs once for the Z180 and once for the Quendle.
class EncodingTable : public ::testing::TestWithParam<CpuKind> {};

TEST_P(EncodingTable, EveryFormGivesItsBytes) {
  CpuKind cpu = GetParam();
  int set = cpu == CpuKind::Z180 ? kZ : kQ;
  for (const EncodingCase& c : kCases) {
    // A bit test and not a comparison, because kBoth has to match either CPU.
    if ((c.sets & set) == 0) continue;
    // A new session for each line, so that neither labels nor bytes or messages carry over from
    // the line before.
    AsmSession session(cpu);
    session.Assemble({c.line});
    // The expected text passes through HexBytes and ShowBytes so that both sides have the same
    // layout and a failure prints readable hex.
    EXPECT_EQ(ShowBytes(session.Bytes()), ShowBytes(HexBytes(c.bytes))) << c.line;
    for (int n : session.Messages()) {
      EXPECT_EQ(n, 3032) << c.line << ": message " << n;  // only the indexed-form note
    }
  }
}

// The disassembler reads every form back as text the assembler turns into
// the same bytes.
TEST_P(EncodingTable, DisassembledFormsAssembleToTheSameBytes) {
  CpuKind cpu = GetParam();
  int set = cpu == CpuKind::Z180 ? kZ : kQ;
  for (const EncodingCase& c : kCases) {
    // The input comes from the table and not from the assembler, so a wrong encoding cannot hide
    // behind a decoder that has the same mistake.
    std::vector<u8> bytes = HexBytes(c.bytes);
    std::string line = c.line;
    // rfind with position 0 tests for a prefix. The bytes of db and dw lines are plain data, and
    // decoding them as instructions would say nothing about the line.
    bool data = line.rfind("db ", 0) == 0 || line.rfind("dw ", 0) == 0;
    if ((c.sets & set) == 0 || bytes.empty() || data) continue;
    AsmSession session(cpu);
    // The origin of the same session is used for decoding and for assembling again. A relative
    // jump holds only a distance, so its target comes back right only if both sides start at the
    // same address.
    std::string text = DisassembleForAssembler(session.origin, bytes);
    session.Assemble({text});
    EXPECT_EQ(ShowBytes(session.Bytes()), ShowBytes(bytes)) << c.line << " -> " << text;
  }
}

// Works by mnemonic, not by operand form: one line is enough for a row, and a row added to either
// instruction table without a line here fails.
TEST_P(EncodingTable, EveryRowOfTheTableIsExercised) {
  CpuKind cpu = GetParam();
  int set = cpu == CpuKind::Z180 ? kZ : kQ;
  std::set<std::string> used;
  for (const EncodingCase& c : kCases) {
    // Lines of the other set are left out, so a mnemonic known to both CPUs needs a line that is
    // marked for this one.
    if ((c.sets & set) != 0) used.insert(Mnemonic(c.line));
  }
  const InstructionTable& table = cpu == CpuKind::Z180 ? Z180InstructionTable() : QuendleInstructionTable();
  for (int i = 0; i < table.count; ++i) {
    EXPECT_TRUE(used.count(table.rows[i].mnemonic) != 0) << "no case for " << table.rows[i].mnemonic;
  }
}

// The last argument names the two instances. The test library accepts only letters, digits and
// underscores there, and the names must differ, so CpuKindName has to return such text.
INSTANTIATE_TEST_SUITE_P(BothSets, EncodingTable, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

TEST(InstructionTables, RowCountsAndLookupFromEverySlot) {
  for (CpuKind cpu : {CpuKind::Z180, CpuKind::Quendle}) {
    gTargetCpuKind = cpu;
    SelectInstructionSet();
    const InstructionTable& table = *CurrentInstructionTable();
    // Fixed counts, so adding or removing a row means changing the number here too.
    EXPECT_EQ(table.count, cpu == CpuKind::Z180 ? 80 : 59);
    for (int i = 0; i < table.count; ++i) {
      std::string upper = table.rows[i].mnemonic;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      // Compares addresses and not names: the lookup must return this very row, so a second row
      // with the same mnemonic would fail. The upper-case spelling also shows that case does not
      // matter.
      EXPECT_EQ(LookupMnemonic(upper.c_str()), &table.rows[i]) << upper;
      // The lookup leaves its result in this global as well, and the two must agree.
      EXPECT_EQ(gAsmCurrentRow, &table.rows[i]);
    }
  }
  gTargetCpuKind = CpuKind::Z180;
  SelectInstructionSet();
  // Each set hides what only the other has: mul is unknown on the Z180, and otir further down is
  // unknown on the Quendle.
  EXPECT_EQ(LookupMnemonic("mul"), nullptr);
  EXPECT_EQ(LookupMnemonic("LdIr"), LookupMnemonic("ldir"));
  // Prefixes, extensions and names longer than any mnemonic find nothing.
  for (const char* name : {"l", "ldirx", "otdmrx", "ldirldirl", "ldirldir", "ld ", "ld\xC9"})
    EXPECT_EQ(LookupMnemonic(name), nullptr) << name;
  gTargetCpuKind = CpuKind::Quendle;
  SelectInstructionSet();
  EXPECT_EQ(LookupMnemonic("otir"), nullptr);
  // There is no fixture to clean up here, so the test resets the session itself after switching
  // the CPU.
  ResetCompileSession();
}

TEST(InstructionTables, RegistersAndConditions) {
  EXPECT_EQ(LookupRegisterName("HL"), 12);
  EXPECT_EQ(LookupRegisterName("hl"), 12);
  // Unlike mnemonics, register names must be wholly in upper or wholly in lower case; a mixed
  // spelling gives -1.
  EXPECT_EQ(LookupRegisterName("Hl"), -1);
  EXPECT_EQ(LookupRegisterName("iir"), 8);
  EXPECT_EQ(LookupRegisterName("EIR"), 9);
  EXPECT_EQ(LookupRegisterName("xpc"), 17);
  // The empty name, the beginnings of xpc, names that are too long and a mixed spelling are all
  // refused.
  for (const char* name : {"", "x", "xp", "xpcx", "hlhlhlhlh", "Xpc"}) EXPECT_EQ(LookupRegisterName(name), -1) << name;
  struct ConditionCase {
    CpuKind cpu;
    const char* name;
    int value;
  };
  // The value is the condition field of the opcode, placed three bits up: jp with condition 5 is
  // C2h + 5 * 8 = EAh. Both v and lo on the Quendle and pe on the Z180 stand for 5, so the name
  // decides only whether the CPU knows it. Unknown names and mixed case give -1.
  const ConditionCase cases[] = {
      {CpuKind::Quendle, "v", 5},  {CpuKind::Quendle, "lo", 5}, {CpuKind::Quendle, "NV", 4}, {CpuKind::Quendle, "pe", -1},
      {CpuKind::Z180, "v", -1},    {CpuKind::Z180, "pe", 5},    {CpuKind::Z180, "nz", 0},    {CpuKind::Z180, "Nz", -1},
      {CpuKind::Z180, "M", 7},     {CpuKind::Quendle, "nzz", -1},
  };
  for (const ConditionCase& c : cases) {
    gTargetCpuKind = c.cpu;
    SelectInstructionSet();
    // A writable copy with room for three letters and the terminating zero, which fits the longest
    // name in the table, nzz.
    char name[4] = {};
    std::snprintf(name, sizeof name, "%s", c.name);
    EXPECT_EQ(ConditionValue(name), c.value) << c.name;
  }
  ResetCompileSession();
}

TEST(InstructionTables, IoPrefixHazardBytes) {
  // Goes through the whole range of a byte, so an opcode wrongly accepted fails just like one that
  // is missed.
  for (int b = 0; b < 256; ++b) {
    // The last term masks out the three register bits and so takes in 46, 4E, 56, 5E, 66, 6E, 76
    // and 7E, the loads from (hl) and 76. The range 70 to 77 holds 76 too, which does no harm in
    // an or.
    bool listed = b == 0x8E || b == 0x86 || b == 0xA6 || b == 0xBE || b == 0xB6 || b == 0x9E || b == 0x96 ||
                  b == 0xAE || b == 0x35 || b == 0x34 || (b >= 0x70 && b <= 0x77) || (b & 0xC7) == 0x46;
    EXPECT_EQ(IsMemoryThroughHlOpcode(static_cast<u8>(b)), listed) << b;
  }
  // Set by hand to stand for an I/O prefix just emitted; the next byte checked uses the mark up.
  gIoPrefixArmedMark = 1;
  EXPECT_TRUE(CheckIoPrefixTarget(0x7E));
  EXPECT_FALSE(CheckIoPrefixTarget(0x7E));  // consumed by the first byte
  gIoPrefixArmedMark = 1;
  // 3E loads an immediate and does not go through (hl), so there is no hazard, yet the mark is
  // cleared all the same and cannot affect a later instruction.
  EXPECT_FALSE(CheckIoPrefixTarget(0x3E));
  EXPECT_EQ(gIoPrefixArmedMark, 0);
}

}  // namespace

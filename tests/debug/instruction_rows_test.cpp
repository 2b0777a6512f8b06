// Every instruction of both instruction tables decodes to its text and length.
#include <gtest/gtest.h>

#include "support/addr24.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/debug/decode.h"

namespace {

// Says under which processor's tables a row must decode. kBoth asks for the same text and length
// from both. An opcode that differs between them gets one row for each: E3 is ex (sp),hl under kZ
// and ex de',hl under kQ.
enum Which { kZ, kQ, kBoth };

// One unprefixed or index-prefixed instruction with the text and length expected for it. The rows
// for ioi, ioe and altd have their own type, because their text does not split into one mnemonic
// and its operands.
struct Row {
  Which cpu;
  // The whole encoding, operands included, because the decoder gets exactly this many bytes and
  // shows absent operand bytes as zeros. Addresses are low byte first, so 34 12 reads as 1234. The
  // page byte comes last in ljp and lcall but first in the Z180's four-byte rst 30h. DD does not
  // stand for ix in every Quendle row: F4 alone is ld (ix+d),hl, and DD F4 is ld (hl+d),hl.
  std::vector<u8> bytes;
  const char* mnemonic;
  // Immediates and addresses are upper-case hex without a suffix, while offsets are decimal.
  // Offsets from ix and iy are signed, so FF gives (iy-1); offsets from sp are unsigned, so 80
  // gives (sp+128). The operand of add sp stays a raw byte, FE. Relative jumps show their target:
  // 38 10 at 1000h gives 1000h + 2 + 10h = 1012. Condition names follow the processor, as E0 is
  // ret po on the Z180 and ret lz on the Quendle.
  const char* operands;
  // Counts prefix, opcode and operand bytes together, so DD 21 34 12 is 4. Both the decoder and
  // InstructionLength are held to it.
  i16 length;
};

// Decoded at 1000h. Grouped by the mnemonic rows of the assembler's tables.
const Row kRows[] = {
    // ret reti retn lret
    {kBoth, {0xC9}, "ret", "", 1},
    {kBoth, {0xC8}, "ret", "z", 1},
    {kZ, {0xE0}, "ret", "po", 1},
    {kQ, {0xE0}, "ret", "lz", 1},
    {kQ, {0xE8}, "ret", "lo", 1},
    {kBoth, {0xED, 0x4D}, "reti", "", 2},
    {kZ, {0xED, 0x45}, "retn", "", 2},
    {kQ, {0xED, 0x45}, "lret", "", 2},
    // cp and friends
    {kBoth, {0xB8}, "cp", "b", 1},
    {kBoth, {0xBE}, "cp", "(hl)", 1},
    {kBoth, {0xFE, 0x05}, "cp", "05", 2},
    {kBoth, {0xDD, 0xBE, 0x03}, "cp", "(ix+3)", 3},
    {kZ, {0xED, 0xA9}, "cpd", "", 2},
    {kZ, {0xED, 0xB9}, "cpdr", "", 2},
    {kZ, {0xED, 0xA1}, "cpi", "", 2},
    {kZ, {0xED, 0xB1}, "cpir", "", 2},
    {kBoth, {0x2F}, "cpl", "", 1},
    // im in in0
    {kZ, {0xED, 0x46}, "im", "0", 2},
    {kZ, {0xED, 0x56}, "im", "1", 2},
    {kZ, {0xED, 0x5E}, "im", "2", 2},
    {kZ, {0xED, 0x78}, "in", "a,(c)", 2},
    {kZ, {0xED, 0x40}, "in", "b,(c)", 2},
    {kZ, {0xDB, 0x20}, "in", "a,(20)", 2},
    {kZ, {0xED, 0x38, 0x20}, "in0", "a,(20)", 3},
    // inc dec
    {kBoth, {0x3C}, "inc", "a", 1},
    {kBoth, {0x34}, "inc", "(hl)", 1},
    {kBoth, {0x23}, "inc", "hl", 1},
    {kBoth, {0x33}, "inc", "sp", 1},
    {kBoth, {0xDD, 0x23}, "inc", "ix", 2},
    {kBoth, {0xDD, 0x34, 0x05}, "inc", "(ix+5)", 3},
    {kBoth, {0x3D}, "dec", "a", 1},
    {kBoth, {0x0B}, "dec", "bc", 1},
    {kBoth, {0x1B}, "dec", "de", 1},
    {kBoth, {0x2B}, "dec", "hl", 1},
    {kBoth, {0xFD, 0x35, 0xFF}, "dec", "(iy-1)", 3},
    // I/O block instructions of the Z180
    {kZ, {0xED, 0xAA}, "ind", "", 2},
    {kZ, {0xED, 0xBA}, "indr", "", 2},
    {kZ, {0xED, 0xA2}, "ini", "", 2},
    {kZ, {0xED, 0xB2}, "inir", "", 2},
    {kZ, {0xED, 0xBB}, "otdr", "", 2},
    {kZ, {0xED, 0x8B}, "otdm", "", 2},
    {kZ, {0xED, 0x9B}, "otdmr", "", 2},
    {kZ, {0xED, 0xB3}, "otir", "", 2},
    {kZ, {0xED, 0x83}, "otim", "", 2},
    {kZ, {0xED, 0x93}, "otimr", "", 2},
    {kZ, {0xED, 0xAB}, "outd", "", 2},
    {kZ, {0xED, 0xA3}, "outi", "", 2},
    {kZ, {0xED, 0x79}, "out", "(c),a", 2},
    {kZ, {0xED, 0x41}, "out", "(c),b", 2},
    {kZ, {0xD3, 0x20}, "out", "(20),a", 2},
    {kZ, {0xED, 0x39, 0x38}, "out0", "(38),a", 3},
    // jumps
    {kBoth, {0xC3, 0x34, 0x12}, "jp", "1234", 3},
    {kBoth, {0xC2, 0x34, 0x12}, "jp", "nz,1234", 3},
    {kQ, {0xEA, 0x34, 0x12}, "jp", "lo,1234", 3},
    {kZ, {0xEA, 0x34, 0x12}, "jp", "pe,1234", 3},
    {kBoth, {0xE9}, "jp", "(hl)", 1},
    {kBoth, {0xDD, 0xE9}, "jp", "(ix)", 2},
    {kBoth, {0xFD, 0xE9}, "jp", "(iy)", 2},
    {kBoth, {0x18, 0xFE}, "jr", "1000", 2},
    {kBoth, {0x38, 0x10}, "jr", "c,1012", 2},
    {kBoth, {0x10, 0xFE}, "djnz", "1000", 2},
    {kQ, {0xC7, 0x34, 0x12, 0x0E}, "ljp", "0E1234", 4},
    {kQ, {0xCF, 0x00, 0xE0, 0x12}, "lcall", "12E000", 4},
    {kBoth, {0xCD, 0x34, 0x12}, "call", "1234", 3},
    {kZ, {0xC4, 0x34, 0x12}, "call", "nz,1234", 3},
    // exchanges
    {kBoth, {0xEB}, "ex", "de,hl", 1},
    {kBoth, {0x08}, "ex", "af,af'", 1},
    {kZ, {0xE3}, "ex", "(sp),hl", 1},
    {kQ, {0xE3}, "ex", "de',hl", 1},
    {kQ, {0xED, 0x54}, "ex", "(sp),hl", 2},
    {kBoth, {0xDD, 0xE3}, "ex", "(sp),ix", 2},
    {kBoth, {0xD9}, "exx", "", 1},
    // multiply
    {kZ, {0xED, 0x4C}, "mlt", "bc", 2},
    {kZ, {0xED, 0x7C}, "mlt", "sp", 2},
    {kQ, {0xF7}, "mul", "", 1},
    {kBoth, {0x00}, "nop", "", 1},
    // logic, 8 and 16 bits
    {kBoth, {0xB1}, "or", "c", 1},
    {kBoth, {0xF6, 0x0F}, "or", "0F", 2},
    {kQ, {0xEC}, "or", "hl,de", 1},
    {kQ, {0xDD, 0xEC}, "or", "ix,de", 2},
    {kBoth, {0xA0}, "and", "b", 1},
    {kBoth, {0xE6, 0x0F}, "and", "0F", 2},
    {kQ, {0xDC}, "and", "hl,de", 1},
    {kQ, {0xFD, 0xDC}, "and", "iy,de", 2},
    {kBoth, {0xAF}, "xor", "a", 1},
    {kBoth, {0xEE, 0xFF}, "xor", "FF", 2},
    {kQ, {0xCC}, "bool", "hl", 1},
    {kQ, {0xDD, 0xCC}, "bool", "ix", 2},
    {kBoth, {0x92}, "sub", "d", 1},
    {kBoth, {0xD6, 0x10}, "sub", "10", 2},
    {kZ, {0xED, 0x04}, "tst", "b", 2},
    {kZ, {0xED, 0x34}, "tst", "(hl)", 2},
    {kZ, {0xED, 0x64, 0x0F}, "tst", "0F", 3},
    {kZ, {0xED, 0x74, 0x0F}, "tstio", "0F", 3},
    {kBoth, {0xED, 0x44}, "neg", "", 2},
    {kZ, {0x27}, "daa", "", 1},
    // stack
    {kBoth, {0xC1}, "pop", "bc", 1},
    {kBoth, {0xF1}, "pop", "af", 1},
    {kBoth, {0xDD, 0xE1}, "pop", "ix", 2},
    {kBoth, {0xC5}, "push", "bc", 1},
    {kBoth, {0xFD, 0xE5}, "push", "iy", 2},
    {kQ, {0xED, 0x76}, "push", "ip", 2},
    {kQ, {0xED, 0x7E}, "pop", "ip", 2},
    // rotates and shifts
    {kBoth, {0xCB, 0x10}, "rl", "b", 2},
    {kQ, {0xF3}, "rl", "de", 1},
    {kBoth, {0x17}, "rla", "", 1},
    {kBoth, {0xCB, 0x06}, "rlc", "(hl)", 2},
    {kBoth, {0x07}, "rlca", "", 1},
    {kZ, {0xED, 0x6F}, "rld", "", 2},
    {kQ, {0xED, 0x6F}, "???", "", 2},
    {kBoth, {0xCB, 0x1F}, "rr", "a", 2},
    {kQ, {0xFB}, "rr", "de", 1},
    {kQ, {0xFC}, "rr", "hl", 1},
    {kQ, {0xDD, 0xFC}, "rr", "ix", 2},
    {kBoth, {0x1F}, "rra", "", 1},
    {kBoth, {0xCB, 0x09}, "rrc", "c", 2},
    {kBoth, {0x0F}, "rrca", "", 1},
    {kZ, {0xED, 0x67}, "rrd", "", 2},
    {kBoth, {0xCB, 0x27}, "sla", "a", 2},
    {kBoth, {0xCB, 0x2A}, "sra", "d", 2},
    {kBoth, {0xCB, 0x3B}, "srl", "e", 2},
    {kBoth, {0xFD, 0xCB, 0x02, 0x16}, "rl", "(iy+2)", 4},
    // restarts
    {kBoth, {0xFF}, "rst", "38h", 1},
    {kBoth, {0xEF}, "rst", "28h", 1},
    {kBoth, {0xD7}, "rst", "10h", 1},
    {kZ, {0xC7}, "rst", "00h", 1},
    {kZ, {0xF7, 0x0E, 0x34, 0x12}, "rst", "30h,0E:1234", 4},
    // add adc sbc
    {kBoth, {0x80}, "add", "a,b", 1},
    {kBoth, {0x09}, "add", "hl,bc", 1},
    {kBoth, {0xDD, 0x29}, "add", "ix,ix", 2},
    {kBoth, {0xFD, 0x19}, "add", "iy,de", 2},
    {kBoth, {0xC6, 0x05}, "add", "a,05", 2},
    {kQ, {0x27, 0xFE}, "add", "sp,FE", 2},
    {kBoth, {0x8F}, "adc", "a,a", 1},
    {kBoth, {0xED, 0x5A}, "adc", "hl,de", 2},
    {kBoth, {0xCE, 0x01}, "adc", "a,01", 2},
    {kBoth, {0x9A}, "sbc", "a,d", 1},
    {kBoth, {0xED, 0x42}, "sbc", "hl,bc", 2},
    {kBoth, {0xDE, 0x01}, "sbc", "a,01", 2},
    // flags and control
    {kBoth, {0x37}, "scf", "", 1},
    {kBoth, {0x3F}, "ccf", "", 1},
    {kZ, {0x76}, "halt", "", 1},
    {kZ, {0xED, 0x76}, "slp", "", 2},
    {kZ, {0xF3}, "di", "", 1},
    {kZ, {0xFB}, "ei", "", 1},
    {kQ, {0xED, 0x46}, "ipset", "0", 2},
    {kQ, {0xED, 0x5E}, "ipset", "3", 2},
    {kQ, {0xED, 0x5D}, "ipres", "", 2},
    // bit set res
    {kBoth, {0xCB, 0x46}, "bit", "0,(hl)", 2},
    {kBoth, {0xCB, 0x7F}, "bit", "7,a", 2},
    {kBoth, {0xCB, 0xC7}, "set", "0,a", 2},
    {kBoth, {0xDD, 0xCB, 0x02, 0xFE}, "set", "7,(ix+2)", 4},
    {kBoth, {0xCB, 0x80}, "res", "0,b", 2},
    {kBoth, {0xDD, 0xCB, 0x01, 0x86}, "res", "0,(ix+1)", 4},
    // block moves
    {kBoth, {0xED, 0xA8}, "ldd", "", 2},
    {kBoth, {0xED, 0xB8}, "lddr", "", 2},
    {kBoth, {0xED, 0xA0}, "ldi", "", 2},
    {kBoth, {0xED, 0xB0}, "ldir", "", 2},
    // loads
    {kBoth, {0x78}, "ld", "a,b", 1},
    {kBoth, {0x3E, 0x37}, "ld", "a,37", 2},
    {kBoth, {0x01, 0x34, 0x12}, "ld", "bc,1234", 3},
    {kBoth, {0x21, 0x34, 0x12}, "ld", "hl,1234", 3},
    {kBoth, {0xDD, 0x21, 0x34, 0x12}, "ld", "ix,1234", 4},
    {kBoth, {0x22, 0x34, 0x12}, "ld", "(1234),hl", 3},
    {kBoth, {0xFD, 0x2A, 0x34, 0x12}, "ld", "iy,(1234)", 4},
    {kBoth, {0x32, 0x34, 0x12}, "ld", "(1234),a", 3},
    {kBoth, {0x3A, 0x34, 0x12}, "ld", "a,(1234)", 3},
    {kBoth, {0x02}, "ld", "(bc),a", 1},
    {kBoth, {0x1A}, "ld", "a,(de)", 1},
    {kBoth, {0xF9}, "ld", "sp,hl", 1},
    {kBoth, {0xDD, 0xF9}, "ld", "sp,ix", 2},
    {kBoth, {0x36, 0x05}, "ld", "(hl),05", 2},
    {kBoth, {0x70}, "ld", "(hl),b", 1},
    {kBoth, {0xDD, 0x70, 0xFE}, "ld", "(ix-2),b", 3},
    {kBoth, {0xED, 0x43, 0x34, 0x12}, "ld", "(1234),bc", 4},
    {kBoth, {0xED, 0x7B, 0x34, 0x12}, "ld", "sp,(1234)", 4},
    {kBoth, {0xED, 0x63, 0x34, 0x12}, "ld", "(1234),hl", 4},
    {kBoth, {0xED, 0x6B, 0x34, 0x12}, "ld", "hl,(1234)", 4},
    {kBoth, {0xED, 0x47}, "ld", "eir,a", 2},
    {kBoth, {0xED, 0x4F}, "ld", "iir,a", 2},
    {kBoth, {0xED, 0x57}, "ld", "a,eir", 2},
    {kBoth, {0xED, 0x5F}, "ld", "a,iir", 2},
    {kQ, {0xC4, 0x05}, "ld", "hl,(sp+5)", 2},
    {kQ, {0xD4, 0x05}, "ld", "(sp+5),hl", 2},
    {kQ, {0xDD, 0xC4, 0x80}, "ld", "ix,(sp+128)", 3},
    {kQ, {0xFD, 0xD4, 0xF0}, "ld", "(sp+240),iy", 3},
    {kQ, {0xE4, 0x10}, "ld", "hl,(ix+16)", 2},
    {kQ, {0xF4, 0xFE}, "ld", "(ix-2),hl", 2},
    {kQ, {0xDD, 0xF4, 0x04}, "ld", "(hl+4),hl", 3},
    {kQ, {0xDD, 0x7C}, "ld", "hl,ix", 2},
    {kQ, {0xFD, 0x7D}, "ld", "iy,hl", 2},
    {kQ, {0xED, 0x67}, "ld", "xpc,a", 2},
    {kQ, {0xED, 0x77}, "ld", "a,xpc", 2},
    {kQ, {0xED, 0x41}, "ld", "bc',de", 2},
    {kQ, {0xED, 0x51}, "ld", "de',de", 2},
    {kQ, {0xED, 0x69}, "ld", "hl',bc", 2},
    // ldp
    {kQ, {0xED, 0x64}, "ldp", "(hl),hl", 2},
    {kQ, {0xED, 0x65, 0x34, 0x12}, "ldp", "(1234),hl", 4},
    {kQ, {0xED, 0x6C}, "ldp", "hl,(hl)", 2},
    {kQ, {0xED, 0x6D, 0x34, 0x12}, "ldp", "hl,(1234)", 4},
    {kQ, {0xDD, 0x64}, "ldp", "(ix),hl", 2},
    {kQ, {0xFD, 0x65, 0x34, 0x12}, "ldp", "(1234),iy", 4},
    {kQ, {0xDD, 0x6C}, "ldp", "hl,(ix)", 2},
    {kQ, {0xFD, 0x6D, 0x34, 0x12}, "ldp", "iy,(1234)", 4},
};

// Prefixes of the Quendle: the text of the whole prefixed instruction.
struct PrefixRow {
  // Starts with D3 (ioi), DB (ioe) or 76 (altd), followed by the complete instruction that the
  // prefix applies to.
  std::vector<u8> bytes;
  // Compared as it stands, without Text(), so the padding has to be typed in: "ioi " takes 4
  // characters, then the mnemonic is filled to 6 as usual.
  const char* text;
  // Prefix and instruction together: D3 3A 30 00 is 1 + 3 = 4.
  i16 length;
};

// ioi and ioe put their own word in front of the unchanged instruction text. altd instead alters
// the text, in one of three ways: a quote on the register (ld a',b), a backquote after the
// mnemonic (and` b), or the word altd in front, as for ex af,af'. An index prefix may follow it,
// as in 76 DD 7E 05.
const PrefixRow kPrefixRows[] = {
    {{0xD3, 0x7E}, "ioi ld    a,(hl)", 2},
    {{0xDB, 0x77}, "ioe ld    (hl),a", 2},
    {{0xD3, 0x3A, 0x30, 0x00}, "ioi ld    a,(0030)", 4},
    {{0x76, 0x78}, "ld    a',b", 2},
    {{0x76, 0x80}, "add`  a,b", 2},
    {{0x76, 0x08}, "altd  ex    af,af'", 2},
    {{0x76, 0xEB}, "ex    de,hl'", 2},
    {{0x76, 0xE3}, "ex    de',hl'", 2},
    {{0x76, 0xDC}, "and`  hl,de", 2},
    {{0x76, 0x2A, 0x34, 0x12}, "ld    hl',(1234)", 4},
    {{0x76, 0xA0}, "and`  b", 2},
    {{0x76, 0xDD, 0x7E, 0x05}, "ld    a',(ix+5)", 4},
    {{0x76, 0xE1}, "pop`  hl", 2},
};

// Decode selects the processor, its tables and its condition names through globals that outlive a
// test, hence a fixture with a teardown.
class InstructionRows : public ::testing::Test {
 protected:
  // GoogleTest runs this after each test of the fixture, also when an expectation in it has
  // failed.
  void TearDown() override { ResetCompileSession(); }
};

// Uses EXPECT checks throughout, so one wrong row does not hide the rows after it.
TEST_F(InstructionRows, EveryRowDecodesToItsTextAndLength) {
  for (const Row& row : kRows) {
    // The processor changes inside the row loop, so consecutive decodes often switch tables, and a
    // kBoth row is decoded under both before the next row starts.
    for (Cpu cpu : {Cpu::Z180, Cpu::Quendle}) {
      // Skips the processor that the row does not name; kBoth matches neither half and is never
      // skipped. Without this, F7 with its kQ row for mul would also be checked on the Z180, where
      // it is rst 30h.
      if ((row.cpu == kZ && cpu != Cpu::Z180) || (row.cpu == kQ && cpu != Cpu::Quendle)) continue;
      // Leaves the address at its default of 1000h, on which the expected jr and djnz targets
      // depend.
      Decoded d = Decode(cpu, row.bytes);
      // Names the processor as well as the row, because a kBoth row can fail under just one of
      // them.
      std::string where = std::string(cpu == Cpu::Z180 ? "Z180 " : "Quendle ") + row.mnemonic + " " + row.operands;
      // Text() pads even when there are no operands, so nop is expected with three trailing
      // spaces.
      EXPECT_EQ(d.text, Text(row.mnemonic, row.operands)) << where;
      EXPECT_EQ(d.length, row.length) << where;
      // Has to come after Decode, which selects the length tables for this processor. The check
      // ties the length lookup to the length that the decoder reports for the same bytes.
      EXPECT_EQ(InstructionLength(row.bytes.data(), row.bytes.size()), row.cpu == kQ && row.bytes[0] == 0x76
                                                                            ? 1
                                                                            : row.length)
          << where;
    }
  }
}

// Runs for the Quendle alone, since on the Z180 the bytes D3, DB and 76 are out, in and halt, not
// prefixes.
TEST_F(InstructionRows, QuendlePrefixesWrapTheInstructionTheyApplyTo) {
  for (const PrefixRow& row : kPrefixRows) {
    // A single call has to take in the prefix and the instruction behind it, and return them as
    // one text and one length.
    Decoded d = Decode(Cpu::Quendle, row.bytes);
    EXPECT_EQ(d.text, row.text);
    EXPECT_EQ(d.length, row.length) << row.text;
    // Differs from the decoded length on purpose: InstructionLength counts the prefix as an
    // instruction of its own. For D3 3A 30 00 the decoder reports 4 and this reports 1, so code
    // that steps by this value lands on the 3A next.
    EXPECT_EQ(InstructionLength(row.bytes.data(), row.bytes.size()), 1) << row.text;
    // This global must be back at 0 once the decoder returns, for ioi and ioe rows too, so that an
    // altd does not carry over into the next decode.
    EXPECT_EQ(gAltdPending, 0) << row.text;
  }
}

}  // namespace

// Assembler behaviour beyond single encodings: numbers and expressions,
// prefixes and the I/O hazard, the debug hook, labels, equates and forward
// references, and the messages of refused operands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm_fixture.h"
#include "asm/asm_expr.h"
#include "asm/asm_line.h"
#include "image/debug_points.h"
#include "image/emit_cache.h"
#include "image/map_file.h"
#include "image/origins.h"
#include "support/scoped_value.h"

namespace {

// One table row: the source lines, assembled in a session of their own, with the code and the
// diagnostics they must give.
struct LinesCase {
  CpuKind cpu;
  std::vector<std::string> lines;
  // A null pointer leaves the bytes unchecked, while an empty string demands that no byte was
  // emitted.
  const char* bytes;
  // Compared as a whole list, so the order counts and an additional message fails the case.
  std::vector<int> messages;
  bool debug = false;
};

// A new session per case starts each one at 00:1000 with no labels or messages left from the case
// before, which is why rows can reuse names such as k and later.
void Check(const LinesCase& c) {
  AsmSession session(c.cpu);
  session.Assemble(c.lines, c.debug);
  // The joined source lines label a failure, since the rows of a table share the same expectation
  // lines.
  std::string shown;
  for (const std::string& l : c.lines) shown += l + " | ";
  if (c.bytes != nullptr) {
    EXPECT_EQ(ShowBytes(session.Bytes()), ShowBytes(HexBytes(c.bytes))) << shown;
  }
  EXPECT_EQ(session.Messages(), c.messages) << shown;
}

TEST(AssemblerNumbers, ScannerAndExpressionValues) {
  // The expected words fix an operator order that differs from C's: the bitwise operators bind
  // tighter than the arithmetic ones and the shifts. So 1<<4|1 is 1<<5, or 20h, and 6&3*2 is 2*2,
  // or 4. A two-character constant puts its first character in the high byte, so 'AB' is stored as
  // 42 41. Shift counts wrap at 32, which makes 1<<33 equal to 2. A division by zero is reported
  // but still emits a 00 byte.
  const LinesCase cases[] = {
      {CpuKind::Quendle, {"db 0FFh,0x10,101b,010,'A',\"AB\""}, "FF 10 05 08 41 41 42", {}},
      {CpuKind::Quendle, {"dw 2+3*4,(2+3)*4,1<<4|1,6&3*2,-1,2*-3,-8/2,'AB'"},
       "0E 00 14 00 20 00 04 00 FF FF FA FF FC FF 42 41", {}},
      {CpuKind::Quendle, {"db 1234L"}, "D2", {807}},
      {CpuKind::Quendle, {"dw ~0,-2+3,1<<16>>16,7%4,0FFFFh+1"}, "FF FF 01 00 01 00 03 00 00 00", {}},
      {CpuKind::Quendle, {"db '\\n','\\x41','\\0'"}, "0A 41 00", {}},
      {CpuKind::Quendle, {"ab: equ 1", "ld a,12ab"}, nullptr, {452}},
      {CpuKind::Quendle, {"db ''"}, "00", {763}},
      {CpuKind::Quendle, {"db 1/0"}, "00", {9701}},
      {CpuKind::Quendle, {"db 5%0"}, "00", {9701}},
      {CpuKind::Quendle, {"db --1"}, nullptr, {452}},
      {CpuKind::Quendle, {"db (1+2"}, nullptr, {758}},
      {CpuKind::Quendle, {"db 1<2"}, nullptr, {2023}},
      {CpuKind::Quendle, {"db @FOO"}, "00", {768}},
      {CpuKind::Quendle, {"db a1+b1"}, "00", {777}},
      {CpuKind::Quendle, {"db 1+"}, nullptr, {452}},
      {CpuKind::Quendle, {"db \"unterminated"}, nullptr, {763}},
      // Arithmetic wraps in 32 bits before the 24-bit cut, with no overflow.
      {CpuKind::Quendle, {"cp ~0*~0"}, "FE 01", {}},
      {CpuKind::Quendle, {"dw 0x7FFFFFFF*2,0xFFFFFF*0xFFFFFF,1<<33,1<<-1,-0x800000/-1,0x800000%-1,-0x800000-1"},
       "FE FF 01 00 02 00 00 00 00 00 00 00 FF FF", {}},
  };
  for (const LinesCase& c : cases) Check(c);
}

TEST(AssemblerNumbers, LongStringsAndDataLinesStayWhole) {
  // A data line longer than any fixed instruction buffer, and a long string.
  std::string text(300, 'x');
  std::string items = "db 1";
  // With the leading 1 this makes 200 items, so the two lines together give 300+200 = 500 bytes.
  for (int i = 0; i < 199; ++i) items += ",2";
  AsmSession session;
  session.Assemble({"db \"" + text + "\"", items});
  std::vector<u8> bytes = session.Bytes();
  // This has to be an ASSERT, because the indexes below would run past a shorter vector. They
  // probe both ends of each line's data, at 0 and 299 for the string and at 300 and 499 for the
  // list.
  ASSERT_EQ(bytes.size(), 500u);
  EXPECT_EQ(bytes[0], 'x');
  EXPECT_EQ(bytes[299], 'x');
  EXPECT_EQ(bytes[300], 1);
  EXPECT_EQ(bytes[499], 2);
  EXPECT_TRUE(session.Messages().empty());
}

TEST(AssemblerPrefixes, AltdIoAndTheHazard) {
  // The prefix bytes are 76 for altd, D3 for ioi and DB for ioe. After ioi ld a,(hl), a following
  // ld (hl),b gets a 00 put in front of it. A nop already written there serves instead, so that
  // case shows one 00 and not two, and ld b,3 after an ioe load gets none. Marking the alternate
  // register twice, by prefix and by quote, is message 540.
  const LinesCase cases[] = {
      {CpuKind::Quendle, {"altd ld a,b", "ld a',b", "ld` a,b"}, "76 78 76 78 76 78", {}},
      {CpuKind::Quendle, {"ld` a',b"}, "76 76 78", {540}},
      {CpuKind::Quendle, {"altd altd ld a,b"}, nullptr, {540}},
      {CpuKind::Quendle, {"ioi nop"}, "D3 00", {542}},
      {CpuKind::Quendle, {"altd jp (hl)"}, nullptr, {541}},
      {CpuKind::Quendle, {"ioi ld a,(hl)", "ld (hl),b"}, "D3 7E 00 70", {}},
      {CpuKind::Quendle, {"ioi ld a,(ix+2)", "nop", "ld (hl),b"}, "D3 DD 7E 02 00 70", {}},
      {CpuKind::Quendle, {"ioe ld a,(hl)", "ld b,3"}, "DB 7E 06 03", {}},
      {CpuKind::Quendle, {"ld iy',1"}, nullptr, {761}},
      {CpuKind::Z180, {"ex af,af"}, "08", {761}},
      // The alternate mark is the Quendle's: an instruction of the other processor.
      {CpuKind::Z180, {"ex de',hl"}, "", {9707}},
      // altd writes the exchange's HL': DE with HL' is 76 EB; only a mark names DE' (E3).
      {CpuKind::Quendle, {"altd ex de,hl", "ex` de,hl", "ex de,hl'"}, "76 EB 76 EB 76 EB", {}},
      {CpuKind::Quendle, {"altd ex de',hl", "ex` de',hl", "ex de',hl'"}, "76 E3 76 E3 76 E3", {}},
      {CpuKind::Quendle, {"ex de,hl", "ex de',hl"}, "EB E3", {}},
      {CpuKind::Quendle, {"altd ex de,hl'"}, nullptr, {540}},
  };
  for (const LinesCase& c : cases) Check(c);
}

TEST(AssemblerPrefixes, DebugHookBeforeEachUserInstruction) {
  // The hook is the byte EF. It goes in front of the whole instruction, prefix included, and once
  // for each part of a line split by '$'. Data, equates and comments get none. In the first case
  // the second EF already separates the two memory accesses, so no 00 is added there.
  const LinesCase cases[] = {
      {CpuKind::Quendle, {"ioi ld a,(hl)", "ld (hl),b"}, "EF D3 7E EF 70", {}, true},
      {CpuKind::Quendle, {"nop $ nop"}, "EF 00 EF 00", {}, true},
      {CpuKind::Quendle, {"db 1,2", "dw 3"}, "01 02 03 00", {}, true},
      {CpuKind::Quendle, {"; only a comment", "// and another"}, "", {}, true},
      {CpuKind::Quendle, {"k: equ 4", "ld a,k ; load"}, "EF 3E 04", {}, true},
  };
  for (const LinesCase& c : cases) Check(c);
}

TEST(AssemblerPrefixes, DebugPointsAtTheInstructionAfterTheHook) {
  AsmSession session;
  session.Assemble({"; comment", "ioi ld a,(hl)", "nop $ nop"}, true);
  EndDebugPointFile(4, 1, gCurrentCodeCache->current);
  SaveDebugPointState();
  // Three instructions, each after its EF: at 1001, 1004 and 1006.
  EXPECT_EQ(SourceToAddress("test.c", 2, 1), MakeAddr24(0, 0x1001));
  EXPECT_EQ(gBrkptTable.ByAddress().size(), 3u);
  for (u32 logical : {0x1004u, 0x1006u}) {
    // The table is searched by physical address, so the logical one is converted first. A range of
    // length 1 means exactly one point lies there.
    auto [first, last] = gBrkptTable.AtAddress(Addr24ToPhysical(MakeAddr24(0, logical)));
    EXPECT_EQ(last - first, 1) << std::hex << logical;
  }
}

TEST(AssemblerPrefixes, HookedPrefixThenPlainLineGetsTheHazardNop) {
  AsmSession session;
  // The two calls differ in their debug flag, so no EF stands between the instructions and the 00
  // is needed again. The pending hazard therefore has to outlast the end of an Assemble call.
  session.Assemble({"ioi ld a,(hl)"}, true);
  session.Assemble({"ld (hl),b"}, false);
  EXPECT_EQ(ShowBytes(session.Bytes()), "EF D3 7E 00 70");
}

TEST(AssemblerLines, MessagesOfRefusedOperands) {
  // Relative jumps count from the byte after the two-byte instruction, here 1002h. So 1081h is
  // +127 and 0F82h is -128, the last targets that fit, and 0F81h is one too far. Where trailing
  // text is refused, the instruction recognised before it is still emitted: ld a,b extra gives 78,
  // and ret Nz gives the plain C9 because the condition is not taken in that case. Some operands
  // draw two messages, as with bit 3,bc, and both are listed in the order they are reported.
  const LinesCase cases[] = {
      {CpuKind::Quendle, {"ld (hl),256"}, nullptr, {765}},
      {CpuKind::Quendle, {"ld (ix+3),-128"}, nullptr, {765}},
      {CpuKind::Quendle, {"cp 300"}, nullptr, {765}},
      {CpuKind::Quendle, {"add ix,hl"}, nullptr, {761}},
      {CpuKind::Quendle, {"adc ix,de"}, nullptr, {761}},
      // rst 0 is the Z180's, rst 5 neither processor's.
      {CpuKind::Quendle, {"rst 0"}, "", {9707}},
      {CpuKind::Quendle, {"rst 5"}, "", {770}},
      {CpuKind::Z180, {"im 3"}, "", {772}},
      {CpuKind::Quendle, {"ipset 4"}, "", {765}},
      {CpuKind::Quendle, {"ipset x"}, nullptr, {762}},
      {CpuKind::Quendle, {"bit 8,a"}, nullptr, {773}},
      {CpuKind::Quendle, {"bit 3,bc"}, nullptr, {761, 774}},
      {CpuKind::Quendle, {"jr lz,1000h"}, nullptr, {766}},
      {CpuKind::Z180, {"jr pe,1000h"}, nullptr, {766}},
      {CpuKind::Quendle, {"djnz nz,1000h"}, nullptr, {766}},
      {CpuKind::Quendle, {"jr 1100h"}, nullptr, {771}},
      {CpuKind::Quendle, {"jr 1081h"}, "18 7F", {}},
      {CpuKind::Quendle, {"jr 0F82h"}, "18 80", {}},
      {CpuKind::Quendle, {"jr 0F81h"}, nullptr, {771}},
      {CpuKind::Quendle, {"ld a,b extra"}, "78", {774, 408}},
      {CpuKind::Quendle, {"ret Nz"}, "C9", {774, 408}},
      {CpuKind::Quendle, {"nop nop"}, "00", {408}},
      {CpuKind::Quendle, {"foo"}, "", {759}},
      {CpuKind::Quendle, {"ld 5,a"}, "", {760}},
      {CpuKind::Quendle, {"ld a b"}, nullptr, {756}},
      {CpuKind::Quendle, {"ld b,(bc)"}, nullptr, {761}},
      {CpuKind::Quendle, {"ld hl,(de)"}, nullptr, {761}},
      {CpuKind::Quendle, {"ld (bc),hl"}, nullptr, {761}},
      {CpuKind::Quendle, {"ld (1234h),5"}, nullptr, {774}},
      {CpuKind::Quendle, {"ld b,(hl+2)"}, nullptr, {774}},
      {CpuKind::Quendle, {"ld hl,(sp-2)"}, nullptr, {764, 765}},
      {CpuKind::Quendle, {"ld a,(ix+128)"}, nullptr, {765}},
      {CpuKind::Quendle, {"ld a,(ix-129)"}, nullptr, {765}},
      {CpuKind::Quendle, {"ld a,(ix+later)", "later: nop"}, nullptr, {9705}},
      {CpuKind::Quendle, {"ldp 5"}, "", {461}},
      {CpuKind::Quendle, {"lcall 1234h"}, nullptr, {2102}},
      {CpuKind::Quendle, {"bool b"}, "", {761}},
      {CpuKind::Quendle, {"otir"}, "", {9707}},
      {CpuKind::Z180, {"mul"}, "", {9707}},
      {CpuKind::Z180, {"in0 a,(-128)"}, nullptr, {765}},
      {CpuKind::Z180, {"in0 a,(-127)"}, "ED 38 81", {}},
      {CpuKind::Z180, {"in0 a,(c)"}, nullptr, {762}},
      {CpuKind::Z180, {"in b,(10h)"}, nullptr, {761}},
      {CpuKind::Z180, {"out (10h),b"}, nullptr, {761}},
      {CpuKind::Z180, {"tst -1"}, nullptr, {762}},
      {CpuKind::Z180, {"tst 256"}, nullptr, {765}},
      {CpuKind::Z180, {"mlt ix"}, "", {761}},
      {CpuKind::Z180, {"jp v"}, nullptr, {}},
      {CpuKind::Quendle, {"\x01nop"}, "00", {769}},
      {CpuKind::Quendle, {"c x = 1;"}, "", {774}},
  };
  for (const LinesCase& c : cases) Check(c);
}

// The text behind the word "c" of each C line, with the mode it ran in.
std::vector<std::string> gCLineTexts;
// Runs parallel to gCLineTexts: the same index in both belongs to the same C line.
std::vector<i16> gCLineModes;
// Stands in for the C front end. It copies the text and notes gAsmMode at the moment of the call,
// since the mode has changed again by the time Assemble returns.
void RecordCLine(const char* text) {
  gCLineTexts.emplace_back(text);
  gCLineModes.push_back(gAsmMode);
}

// An instruction of the other processor is one error (9707) and no bytes;
// on its own processor it assembles.
TEST(AssemblerLines, InstructionsOfTheOtherProcessor) {
  // Only the refused instruction is dropped: the rest of its line after '$' and the lines that
  // follow still assemble, so here: in a,(c) $ nop leaves the single byte 00. A prefix and the
  // instruction behind it count as one and give one report. The last three rows fit neither
  // processor and so get the ordinary messages instead of 9707.
  const LinesCase cases[] = {
      {CpuKind::Quendle, {"mlt bc", "nop"}, "00", {9707}},
      {CpuKind::Quendle, {"ret po"}, "", {9707}},
      {CpuKind::Quendle, {"call nz,later"}, "", {9707}},
      {CpuKind::Quendle, {"here: in a,(c) $ nop"}, "00", {9707}},
      {CpuKind::Z180, {"ld hl,(sp+2)", "nop"}, "00", {9707}},
      {CpuKind::Z180, {"ioi ld a,(hl)"}, "", {9707}},
      {CpuKind::Z180, {"nop $ ipset 1"}, "00", {9707}},
      {CpuKind::Z180, {"mlt bc", "ret po"}, "ED 4C E0", {}},
      {CpuKind::Quendle, {"ld hl,(sp+2)"}, "C4 02", {}},
      // Neither processor: the reports of the processor compiled for.
      {CpuKind::Quendle, {"frob a,b"}, nullptr, {759, 774, 408}},
      {CpuKind::Quendle, {"ld a,(sp+2)"}, nullptr, {774}},
      {CpuKind::Quendle, {"call lz,later"}, nullptr, {774}},
  };
  for (const LinesCase& c : cases) Check(c);
}

TEST(AssemblerLines, CStatementLinesGoToTheFrontEnd) {
  // Both recorders are globals, so they are emptied in case an earlier run in the same process
  // filled them.
  gCLineTexts.clear();
  gCLineModes.clear();
  AsmSession session;
  // The scoped value puts the previous hook back when the test ends, so later tests do not record
  // into these vectors.
  ScopedValue hook(gAsmCStatementHook, RecordCLine);
  // After a '$' and in either case; a label before the word leaves it an
  // unknown instruction; no debug hook byte for a C line.
  session.Assemble({"nop $ c x = 1; y = 2;", "C y++", "label: c z"}, true);
  // EF 00 is the hooked nop alone; neither C line added a byte.
  EXPECT_EQ(ShowBytes(session.Bytes()), "EF 00");
  EXPECT_EQ(gCLineTexts, (std::vector<std::string>{" x = 1; y = 2;", " y++"}));
  // The hook sees mode 2, while the check below finds the mode back at 0 once the lines are done.
  EXPECT_EQ(gCLineModes, (std::vector<i16>{2, 2}));
  EXPECT_EQ(gAsmMode, 0);
  EXPECT_EQ(session.Messages(), (std::vector<int>{774, 408}));
}

TEST(AssemblerLabels, ForwardReferencesArePatchedWhereTheValueLies) {
  // Displacements and addresses follow from the origin 1000h. In the second row jr back ends at
  // 1003h, so reaching 1000h takes FD, or -3, and jr fwd skips one nop with 01. In the third, two
  // 3-byte instructions put there at 1006h, stored as 06 10. An equate must be computable where it
  // stands, so k: equ later+1 is refused with 9702. In the last row FC, or -4, leads from 1004h
  // back to the first of the two long names.
  const LinesCase cases[] = {
      // The immediate of an indexed store, patched by the equate.
      {CpuKind::Quendle, {"ld (ix+3),k", "k: equ 5"}, "DD 36 03 05", {}},
      // Relative jumps to labels before and after.
      {CpuKind::Quendle, {"back: nop", "jr back", "jr fwd", "nop", "fwd: nop"}, "00 18 FD 18 01 00 00", {}},
      // A jump and a call completed at their operand sites.
      {CpuKind::Quendle, {"jp there", "call there", "there: ret"}, "C3 06 10 CD 06 10 C9", {}},
      // The operand after a backquote prefix sits one byte further on.
      {CpuKind::Quendle, {"ld` a,k", "k: equ 9"}, "76 3E 09", {}},
      {CpuKind::Quendle, {"djnz` fwd", "fwd: nop"}, "76 10 00 00", {}},
      {CpuKind::Quendle, {"ld hl',k", "k: equ 1234h"}, "76 21 34 12", {}},
      {CpuKind::Quendle, {"dw w1,w1+2", "w1: equ 100h"}, "00 01 02 01", {}},
      {CpuKind::Quendle, {"n: equ 10", "n: equ 11"}, "", {491}},
      {CpuKind::Quendle, {"l1: nop", "l1: nop"}, "00 00", {491}},
      {CpuKind::Quendle, {"k: equ later+1", "later: nop"}, "00", {9702}},
      {CpuKind::Quendle, {"g:: nop", "h: ld a,g&0FFh"}, "00 3E 00", {}},
      {CpuKind::Quendle, {"ld a,@PC"}, "3E 01", {}},
      // Names are kept whole: these two differ only after 32 characters.
      {CpuKind::Quendle,
       {"name_of_more_than_thirty_two_chars_1: nop", "name_of_more_than_thirty_two_chars_2: nop",
        "jr name_of_more_than_thirty_two_chars_1"},
       "00 00 18 FC", {}},
  };
  for (const LinesCase& c : cases) Check(c);
}

TEST(AssemblerLabels, BankAndLogicalPartsOfExtendedMemoryLabels) {
  AsmSession session;
  ParseOriginDirective(2, gXmemCodeCache, "x 0x12 0xE000 0x1000 apply");
  // Code goes to the current cache, so it is switched to the extended-memory one before any line
  // is assembled.
  gCurrentCodeCache = gXmemCodeCache;
  session.Assemble({"there: nop", "db base_addr there", "db base_addr later", "dw logical_addr there",
                    "later: nop"});
  // The bytes are read from 12:E000 because Bytes() starts at the session's root origin. Both
  // base_addr operands give the bank 12, also for the label defined later, and logical_addr gives
  // E000h, low byte first.
  EXPECT_EQ(ShowBytes(session.ImageBytes(MakeAddr24(0x12, 0xE000), 6)), "00 12 12 00 E0 00");
  EXPECT_TRUE(session.Messages().empty());
  // A return in extended-memory user code is worth a warning.
  session.Assemble({"ret z"});
  // The list was empty just before, so the warning is the only message of both calls.
  EXPECT_EQ(session.Messages(), std::vector<int>{3040});
}

TEST(AssemblerLabels, GlobalLabelsOpenMapEntries) {
  // Being static, the vector can be used by the lambdas without a capture. It also outlives the
  // test body, which is why it is cleared at the start.
  static std::vector<std::string> events;
  events.clear();
  AsmSession session;  // the session starts with no hooks
  gMapFunctionEntryHook = [](const std::string& name, ADDR24 a) {
    events.push_back("open " + name + " " + std::to_string(Addr24Logical(a)));
  };
  gMapFunctionEndHook = [](ADDR24 a) { events.push_back("end " + std::to_string(Addr24Logical(a))); };
  session.Assemble({"f:: nop", "local: nop", "g:: ret"});
  // The hooks are global, so they are taken out again before other tests assemble global labels.
  gMapFunctionEntryHook = nullptr;
  gMapFunctionEndHook = nullptr;
  // The labels f, local and g lie at 4096, 4097 and 4098. A global label first ends the entry that
  // is open and then opens its own at the same address; local does neither. Nothing ends g, so it
  // stays the current map label.
  std::vector<std::string> expected = {"open f 4096", "end 4098", "open g 4098"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(gCurrentMapLabel, "g");
}

TEST(AssemblerLabels, GlobalLabelsAreListedInTheMap) {
  AsmSession session;
  AddFunctionEntry("before", 0x1000, 1);  // ended without code: takes the next size
  SetFunctionEnd("before", 0x1000);
  session.Assemble({"f:: nop", "local: nop", "g:: ret"});
  const std::string map = MapFileText(MapSegments{});
  // Builds one line of the map as it should be printed, with the name padded to 31 columns. The
  // subtraction is unsigned, so a name passed here must not be longer than 31 characters.
  auto line = [](const char* address, const char* size, const std::string& name) {
    std::string padded = name + std::string(31 - name.size(), ' ');
    return std::string("\n    ") + address + std::string(8, ' ') + size + "   " + padded + " \n";
  };
  // Each built line begins and ends with a newline, so substr(1) drops the doubled one. Searching
  // for the three joined lines also proves that they follow each other directly and in this order.
  EXPECT_NE(map.find(line("1000", "2", "before") + line("1000", "*", "f").substr(1) + line("1002", "*", "g").substr(1)),
            std::string::npos)
      << map;
  EXPECT_EQ(map.find("   local"), std::string::npos);  // not global
}

TEST(AssemblerLabels, MacroNumbersServeAsBitNumbers) {
  AsmSession session;
  session.names.DefineMacro("BIT5", "5");
  session.names.DefineMacro("OCT", "010");
  session.names.DefineMacro("HEX", "0x3 trailing");
  // The macro texts are read as numbers with their own prefixes: 010 is octal and loads 08. From
  // HEX only the leading 0x3 counts, so res 3,b gives CB 98, and set 5,a gives CB EF.
  session.Assemble({"set BIT5,a", "ld a,OCT", "res HEX,b"});
  EXPECT_EQ(ShowBytes(session.Bytes()), "CB EF 3E 08 CB 98");
  EXPECT_TRUE(session.Messages().empty());
}

}  // namespace

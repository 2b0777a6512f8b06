// Generated lines of fixed bytes (asm/prepared_line.h): which lines qualify,
// and that emitting one again without its text gives the bytes, the reports
// and the assembler state that assembling the text gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/asm_line.h"
#include "asm/asm_tables.h"
#include "asm/prepared_line.h"
#include "codegen/code_output.h"
#include "tests/codegen/operand_fixture.h"

namespace {

struct LineCase {
  const char* text;
  bool fixed;
};

// Registers, numbers and encoders that only put bytes qualify; names, labels,
// jumps and calls, routine calls, prefixes, continuations and lines with a
// report do not.
const LineCase kLines[] = {
    {"rst 0x28", true},      {"ex de, hl", true},        {"add hl, de", true},     {"sbc hl, de", true},
    {"ld hl, 5", true},      {"ld (ix+4), l", true},     {"push ix", true},        {"pop bc", true},
    {"inc hl", true},        {"or a", true},             {"ret", true},            {"rr l", true},
    {"and 0x0F", true},      {"ld hl, total", false},    {"jp 0x1234", false},     {"call 0x0010", false},
    {"jr 4", false},         {"ldir", false},            {"here: nop", false},     {"nop $ nop", false},
    {"ld a, 300", false},    {"add hl, 5", false},       {"rst 0x01", false},
};

struct AssemblerState {
  std::vector<u8> bytes;
  std::vector<int> messages;
  const InstructionRow* row;
  AsmInstructionFlags flags;
  int column;
};

AssemblerState EmitOnce(OperandSession& s, const char* text) {
  size_t before = s.Bytes().size();
  EmitAsmLine("%s", text);
  std::vector<u8> all = s.Bytes();
  return {std::vector<u8>(all.begin() + static_cast<long>(before), all.end()), s.Messages(), gAsmCurrentRow, gAsmFlags,
          InstructionColumn()};
}

void ExpectSameState(const AssemblerState& a, const AssemblerState& b, const std::string& where) {
  EXPECT_EQ(ShowBytes(a.bytes), ShowBytes(b.bytes)) << where;
  EXPECT_EQ(a.row, b.row) << where;
  EXPECT_EQ(a.flags.destinationSeen, b.flags.destinationSeen) << where;
  EXPECT_EQ(a.flags.prefixRules, b.flags.prefixRules) << where;
  EXPECT_EQ(a.flags.memoryAccess, b.flags.memoryAccess) << where;
  EXPECT_EQ(a.flags.registerAsName, b.flags.registerAsName) << where;
  EXPECT_EQ(a.column, b.column) << where;
}

TEST(FixedLines, OnlyLinesOfRegistersNumbersAndPlainEncodersQualify) {
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const LineCase& c : kLines) {
      OperandSession s(cpu);
      PreparedLine line;
      EXPECT_EQ(PrepareFixedLine(c.text, &line), c.fixed) << c.text << (cpu == CpuKind::Z180 ? " (Z180)" : "");
      // Preparing reports nothing and emits nothing.
      EXPECT_TRUE(s.Messages().empty()) << c.text;
      EXPECT_TRUE(s.Bytes().empty()) << c.text;
    }
  }
}

// Every line three times: the first assembles the text, the others go out
// without it when the line qualifies; all three agree, for lines that
// qualify and lines that do not.
TEST(FixedLines, EmittedAgainAsTheTextAssembles) {
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const LineCase& c : kLines) {
      std::string where = std::string(c.text) + (cpu == CpuKind::Z180 ? " (Z180)" : "");
      OperandSession s(cpu);
      AssemblerState first = EmitOnce(s, c.text);
      AssemblerState second = EmitOnce(s, c.text);
      AssemblerState third = EmitOnce(s, c.text);
      ExpectSameState(first, second, where);
      ExpectSameState(first, third, where);
      // Each emission reports what the first did.
      size_t once = first.messages.size();
      EXPECT_EQ(third.messages.size(), 3 * once) << where;
    }
  }
}

TEST(FixedLines, RefusedWhereTheAssemblerStateDiffers) {
  OperandSession s(CpuKind::Quendle);
  PreparedLine line;
  ASSERT_TRUE(PrepareFixedLine("add hl, de", &line));
  gIoPrefixArmedMark = 1;
  EXPECT_FALSE(EmitPreparedLine(line, "add hl, de", false));
  gIoPrefixArmedMark = 0;
  gAltdCount = 1;
  EXPECT_FALSE(EmitPreparedLine(line, "add hl, de", false));
  gAltdCount = 0;
  {
    InstructionSetLoan other(Z180InstructionTable());
    EXPECT_FALSE(EmitPreparedLine(line, "add hl, de", false));
  }
  EXPECT_TRUE(s.Bytes().empty());
  EXPECT_TRUE(EmitPreparedLine(line, "add hl, de", false));
  EXPECT_EQ(ShowBytes(s.Bytes()), "19");
}

}  // namespace

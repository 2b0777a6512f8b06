// Generated lines of fixed bytes (asm/prepared_line.h): which lines qualify,
// and that emitting one again without its text gives the bytes, the reports
// and the assembler state that assembling the text gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "asm/asm_line.h"
#include "asm/asm_scanner.h"
#include "asm/asm_tables.h"
#include "asm/prepared_line.h"
#include "asm/source_mode.h"
#include "codegen/code_output.h"
#include "tests/codegen/asm_fixture.h"

namespace {

struct LineCase {
  const char* text;
  bool fixedQuendle;
  bool fixedZ180;
};

// Registers, numbers and encoders that only put bytes qualify; names, labels,
// jumps and calls, the Quendle's block moves (which may call a routine),
// continuations and lines with a report do not.
const LineCase kLines[] = {
    {"rst 0x28", true, true},       {"ex de, hl", true, true},      {"add hl, de", true, true},
    {"sbc hl, de", true, true},     {"ld hl, 5", true, true},       {"ld (ix+4), l", true, true},
    {"push ix", true, true},        {"pop bc", true, true},         {"inc hl", true, true},
    {"or a", true, true},           {"ret", true, true},            {"rr l", true, true},
    {"and 0x0F", true, true},       {"ldir", false, true},          {"ld hl, total", false, false},
    {"jp 0x1234", false, false},    {"call 0x0010", false, false},  {"jr 4", false, false},
    {"here: nop", false, false},    {"nop $ nop", false, false},    {"ld (ix+200), a", false, false},
    {"add hl, 5", false, false},    {"rst 0x01", false, false},
};

bool Fixed(const LineCase& c, CpuKind cpu) { return cpu == CpuKind::Quendle ? c.fixedQuendle : c.fixedZ180; }

struct AssemblerState {
  std::vector<u8> bytes;
  std::vector<int> messages;
  const InstructionRow* row;
  AsmInstructionFlags flags;
  int column;
};

// The assembler's state after what was emitted since the session held `before` bytes.
AssemblerState StateSince(AsmSession& s, size_t before) {
  std::vector<u8> all = s.Bytes();
  return {std::vector<u8>(all.begin() + static_cast<long>(before), all.end()), s.Messages(), gAsmCurrentRow, gAsmFlags,
          InstructionColumn()};
}

AssemblerState EmitOnce(AsmSession& s, const char* text) {
  size_t before = s.Bytes().size();
  EmitAsmLine("%s", text);
  return StateSince(s, before);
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
      AsmSession s(cpu);
      PreparedLine line;
      EXPECT_EQ(PrepareFixedLine(c.text, &line), Fixed(c, cpu)) << c.text << (cpu == CpuKind::Z180 ? " (Z180)" : "");
      // Preparing reports nothing and emits nothing.
      EXPECT_TRUE(s.Messages().empty()) << c.text;
      EXPECT_TRUE(s.Bytes().empty()) << c.text;
    }
  }
}

// A line that qualifies three times, each after a line assembled from its
// text that leaves other assembler state (row, column): the first assembles
// the text, the others go out without it; all three agree.
TEST(FixedLines, EmittedAgainAsTheTextAssembles) {
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const LineCase& c : kLines) {
      if (!Fixed(c, cpu)) continue;
      std::string where = std::string(c.text) + (cpu == CpuKind::Z180 ? " (Z180)" : "");
      AsmSession s(cpu);
      const char* other = "   jr 0x1010";
      AssemblerState otherState = EmitOnce(s, other);
      AssemblerState first = EmitOnce(s, c.text);
      EXPECT_NE(otherState.column, first.column) << where;
      EXPECT_NE(otherState.row, first.row) << where;
      EmitOnce(s, other);
      AssemblerState second = EmitOnce(s, c.text);
      EmitOnce(s, other);
      AssemblerState third = EmitOnce(s, c.text);
      ExpectSameState(first, second, where);
      ExpectSameState(first, third, where);
      EXPECT_TRUE(third.messages.empty()) << where;
      EXPECT_EQ(s.Bytes().size(), 3 * (first.bytes.size() + otherState.bytes.size())) << where;
    }
  }
}

// A line without conversions is found by its format's address; a buffer
// given as the format may hold another text at the same address.
TEST(FixedLines, AFormatAtTheSameAddressWithAnotherTextIsThatText) {
  AsmSession s(CpuKind::Quendle);
  char format[16];
  const char* const texts[] = {"inc hl", "dec hl", "inc hl", "ex de, hl"};
  for (const char* text : texts) {
    std::snprintf(format, sizeof format, "%s", text);
    for (int i = 0; i < 3; ++i) EmitAsmLine(format);  // NOLINT: a constant format is the point
  }
  EXPECT_EQ(ShowBytes(s.Bytes()), "23 23 23 2B 2B 2B 23 23 23 EB EB EB");
  EXPECT_TRUE(s.Messages().empty());
}

// What the assembler makes of lines read as text, each in a session of its
// own: what every way of emitting the same lines must give.
std::vector<u8> AssembledFromText(CpuKind cpu, const std::vector<std::string>& lines) {
  AsmSession s(cpu);
  s.Assemble(lines);
  return s.Bytes();
}

// Formats in buffers a kilobyte apart meet in the same slots of the lookup
// by address, two and more to a pair of slots, while their texts change
// round after round: every line is still the text its buffer holds.
char gFarApartFormats[8][1024];

TEST(FixedLines, FormatsMeetingInTheirSlotsAreEachTheirOwnText) {
  const char* const texts[] = {"inc hl", "dec hl", "ex de, hl", "push bc", "pop bc"};
  auto textOf = [&texts](int round, int buffer) { return texts[(buffer * 3 + round) % 5]; };
  constexpr int kRounds = 6;
  std::vector<std::string> expectedLines;
  for (int round = 0; round < kRounds; ++round) {
    for (int b = 0; b < 8; ++b) expectedLines.insert(expectedLines.end(), 3, textOf(round, b));
  }
  const std::vector<u8> expected = AssembledFromText(CpuKind::Quendle, expectedLines);

  AsmSession s(CpuKind::Quendle);
  for (int round = 0; round < kRounds; ++round) {
    for (int b = 0; b < 8; ++b) {
      std::snprintf(gFarApartFormats[b], sizeof gFarApartFormats[b], "%s", textOf(round, b));
      EmitAsmLine(gFarApartFormats[b]);  // NOLINT: the format's buffer is the point
      EmitAsmLine("%s", gFarApartFormats[b]);
      EmitAsmLine(gFarApartFormats[b]);  // NOLINT: the format's buffer is the point
    }
  }
  EXPECT_EQ(ShowBytes(s.Bytes()), ShowBytes(expected));
  EXPECT_TRUE(s.Messages().empty());
}

std::vector<std::string>* gSeenLines = nullptr;
void SeeLine(const char* line) { gSeenLines->push_back(line); }

// Lines of one %s: each step writes a format and an inserted text into
// buffers that keep their addresses, so a line found by the two addresses
// must still be the text they hold now.
struct SplicedStep {
  const char* format;
  const char* inserted;
};
struct SplicedCase {
  const char* name;
  std::vector<SplicedStep> steps;
};

const SplicedCase kSplicedCases[] = {
    {"the text alone", {{"%s", "inc hl"}, {"%s", "dec hl"}, {"%s", "inc hl"}, {"%s", "ex de, hl"}}},
    {"inserted text changes", {{"push %s", "hl"}, {"push %s", "bc"}, {"push %s", "hl"}, {"push %s", "ix"}}},
    {"format changes", {{"push %s", "de"}, {"pop %s", "de"}, {"push %s", "de"}, {"%s", "pop de"}}},
    {"text around it", {{"ld %s, 5", "a"}, {"ld %s, 5", "b"}, {"ld a, %s", "5"}, {"ld %s, 6", "a"}}},
    {"lengths shift", {{"push %s", "af"}, {"push %sf", "a"}, {"pus%s af", "h"}, {"%s", "push af"}}},
};

TEST(FixedLines, LinesOfOneInsertedTextAreTheTextTheirBuffersHold) {
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const SplicedCase& c : kSplicedCases) {
      const std::string where = std::string(c.name) + (cpu == CpuKind::Z180 ? " (Z180)" : "");
      std::vector<std::string> expectedLines;
      for (const SplicedStep& step : c.steps) {
        char line[32];
        std::snprintf(line, sizeof line, step.format, step.inserted);
        // Three times each: the first prepares, the others find it.
        for (int i = 0; i < 3; ++i) expectedLines.emplace_back(line);
      }
      const std::vector<u8> expected = AssembledFromText(cpu, expectedLines);
      ASSERT_FALSE(expected.empty()) << where;

      std::vector<std::string> seen;
      AsmSession s(cpu);
      gSeenLines = &seen;
      gAsmLineObserver = SeeLine;
      char format[16];
      char inserted[16];
      for (const SplicedStep& step : c.steps) {
        std::snprintf(format, sizeof format, "%s", step.format);
        std::snprintf(inserted, sizeof inserted, "%s", step.inserted);
        for (int i = 0; i < 3; ++i) EmitAsmLine(format, inserted);  // NOLINT: the format's buffer is the point
      }
      gAsmLineObserver = nullptr;
      gSeenLines = nullptr;
      EXPECT_EQ(ShowBytes(s.Bytes()), ShowBytes(expected)) << where;
      EXPECT_EQ(seen, expectedLines) << where;
      EXPECT_TRUE(s.Messages().empty()) << where;
    }
  }
}

TEST(FixedLines, RefusedWhereTheAssemblerStateDiffers) {
  AsmSession s(CpuKind::Quendle);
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

// Constant lines given as literals, found by the literal's address: each
// goes out as the same text from a buffer would, whether it comes first or
// after that text came from a buffer, and whatever the instruction set.
constexpr ConstantLine kConstantLines[] = {"rst 0x28", "ex de, hl", "ld (ix+4), l", "push ix",   "and 0x0F",
                                           "ldir",     "jr 4",      "ld a, 300",    "nop $ nop", "here: nop"};

// The state after each of six uses of a line, in a session of its own, the
// lines seen by the observer with it (none observes them when seen is null);
// `literal` says which uses are given the literal rather than a buffer
// holding its text.
std::vector<AssemblerState> SixUses(CpuKind cpu, const ConstantLine& line, bool (*literal)(int use),
                                    std::vector<std::string>* seen) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s", line.Text());
  AsmSession s(cpu);
  gSeenLines = seen;
  gAsmLineObserver = seen != nullptr ? SeeLine : nullptr;
  std::vector<AssemblerState> states;
  for (int use = 0; use < 6; ++use) {
    // Another row, column and flags before each use, unobserved: each use
    // sets its own.
    gAsmLineObserver = nullptr;
    EmitAsmLine("%s", "   jr 0x1010");
    gAsmLineObserver = seen != nullptr ? SeeLine : nullptr;
    if (!literal(use)) {
      states.push_back(EmitOnce(s, buffer));
      continue;
    }
    size_t before = s.Bytes().size();
    EmitConstantLine(line);
    states.push_back(StateSince(s, before));
  }
  gAsmLineObserver = nullptr;
  gSeenLines = nullptr;
  return states;
}

TEST(FixedLines, ConstantLinesGoOutAsTheSameTextFromABuffer) {
  struct Order {
    const char* name;
    bool (*literal)(int use);
  };
  const Order orders[] = {
      {"literal alone", [](int) { return true; }},
      {"literal first, in turn", [](int use) { return use % 2 == 0; }},
      {"buffer first, in turn", [](int use) { return use % 2 == 1; }},
      {"buffer twice, then literal", [](int use) { return use >= 2; }},
  };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const ConstantLine& line : kConstantLines) {
      ASSERT_EQ(line.Length(), std::string(line.Text()).size()) << line.Text();
      std::vector<std::string> bufferSeen;
      const std::vector<AssemblerState> fromBuffer = SixUses(cpu, line, [](int) { return false; }, &bufferSeen);
      EXPECT_EQ(bufferSeen, std::vector<std::string>(6, line.Text())) << line.Text();
      // Observed, every line goes through the feed; unobserved, a prepared
      // literal goes out without it.
      for (const Order& order : orders) {
        for (const bool observed : {true, false}) {
          const std::string where = std::string(line.Text()) + (cpu == CpuKind::Z180 ? " (Z180), " : ", ") +
                                    order.name + (observed ? ", observed" : ", unobserved");
          std::vector<std::string> seen;
          const std::vector<AssemblerState> mixed = SixUses(cpu, line, order.literal, observed ? &seen : nullptr);
          if (observed) {
            EXPECT_EQ(seen, bufferSeen) << where;
          }
          for (size_t i = 0; i < mixed.size(); ++i) {
            ExpectSameState(mixed[i], fromBuffer[i], where + ", use " + std::to_string(i));
            EXPECT_EQ(mixed[i].messages, fromBuffer[i].messages) << where << ", use " << i;
          }
        }
      }
    }
  }
}

// Literals that begin alike, and the same texts from buffers, in turn in one
// session: each is its own line, found by its own address and length.
TEST(FixedLines, ConstantLinesThatBeginAlikeAreEachTheirOwnText) {
  constexpr ConstantLine kAlike[] = {"ld a, 1", "ld a, 10", "ld a, 100", "ld hl, 1", "ld hl, 12", "ld hl, 123", "inc a"};
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    std::vector<std::string> expectedLines;
    for (int round = 0; round < 3; ++round) {
      for (const ConstantLine& line : kAlike) expectedLines.insert(expectedLines.end(), 2, line.Text());
    }
    const std::vector<u8> expected = AssembledFromText(cpu, expectedLines);
    AsmSession s(cpu);
    for (int round = 0; round < 3; ++round) {
      for (const ConstantLine& line : kAlike) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%s", line.Text());
        EmitConstantLine(line);
        EmitAsmLine("%s", buffer);
      }
    }
    EXPECT_EQ(ShowBytes(s.Bytes()), ShowBytes(expected)) << (cpu == CpuKind::Z180 ? "Z180" : "Quendle");
    EXPECT_TRUE(s.Messages().empty());
  }
}

// A line fed while the assembler reads another line leaves that line's
// scanner as it found it, its token text too, whichever way the line goes:
// its first use (read as text), a prepared use (which reads no text), from a
// buffer, a line that is never prepared, one with a report, one to a label.
char gBufferLine[16];

TEST(FixedLines, TheEnclosingLinesScannerIsKeptWhicheverWayALineGoes) {
  struct Way {
    const char* name;
    void (*feed)();
  };
  std::snprintf(gBufferLine, sizeof gBufferLine, "%s", "ex de, hl");
  const Way ways[] = {
      {"first use", [] { EmitConstantLine("add hl, de"); }},
      {"prepared use", [] { EmitConstantLine("add hl, de"); }},
      {"from a buffer, first", [] { EmitAsmLine("%s", gBufferLine); }},
      {"from a buffer, prepared", [] { EmitAsmLine("%s", gBufferLine); }},
      {"never prepared", [] { EmitConstantLine("jr 4"); }},
      {"with a report", [] { EmitConstantLine("ld a, 300"); }},
      {"to a label", [] { EmitAsmLineToLabel("jr %s", std::string("skip")); }},
  };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    AsmSession s(cpu);
    const char* enclosing = "  ld hl, enclosing_name_longer_than_a_short_string + 2";
    for (const Way& way : ways) {
      const std::string where = std::string(way.name) + (cpu == CpuKind::Z180 ? " (Z180)" : "");
      gAsmLineStart = enclosing;
      gAsmScan.cursor = enclosing + 42;
      gAsmScan.column = 9;
      gAsmScan.value = 77;
      gAsmScan.token = kTokIdent;
      gAsmScan.text = "enclosing_name_longer_than_a_short_string";
      gAsmMode = 2;
      way.feed();
      EXPECT_EQ(gAsmLineStart, enclosing) << where;
      EXPECT_EQ(gAsmScan.cursor, enclosing + 42) << where;
      EXPECT_EQ(gAsmScan.column, 9) << where;
      EXPECT_EQ(gAsmScan.value, 77) << where;
      EXPECT_EQ(gAsmScan.token, kTokIdent) << where;
      EXPECT_EQ(gAsmScan.text, "enclosing_name_longer_than_a_short_string") << where;
      EXPECT_EQ(gAsmMode, 2) << where;
      EXPECT_EQ(gAsmFeedActive, 0) << where;
    }
    gAsmMode = 0;
  }
}

// A group of constant lines leaves the bytes, reports, observed lines and
// assembler state that its lines leave given one by one: used before or
// not, with a line never prepared for the set (ldir on the Quendle), with
// an I/O prefix armed before it, observed or not. The last line's state is
// not the first's (another row and column).
struct GroupCase {
  const char* name;
  int uses;  // of the group in one session
  bool armed;
  bool observed;
};

void EmitGroup(bool asGroup) {
  if (asGroup) {
    EmitConstantLines({"ld b, h", "ldir", "ld c, l", "ex de, hl"});
    return;
  }
  EmitConstantLine("ld b, h");
  EmitConstantLine("ldir");
  EmitConstantLine("ld c, l");
  EmitConstantLine("ex de, hl");
}

void EmitPlainGroup(bool asGroup) {
  if (asGroup) {
    EmitConstantLines({"ld b, h", "ld c, l", "ex de, hl"});
    return;
  }
  EmitConstantLine("ld b, h");
  EmitConstantLine("ld c, l");
  EmitConstantLine("ex de, hl");
}

std::vector<AssemblerState> GroupUses(CpuKind cpu, void (*group)(bool), bool asGroup, const GroupCase& c,
                                      std::vector<std::string>* seen) {
  AsmSession s(cpu);
  gSeenLines = seen;
  std::vector<AssemblerState> states;
  for (int use = 0; use < c.uses; ++use) {
    gAsmLineObserver = nullptr;
    EmitAsmLine("%s", "   jr 0x1010");
    gAsmLineObserver = c.observed ? SeeLine : nullptr;
    if (c.armed) gIoPrefixArmedMark = 1;
    size_t before = s.Bytes().size();
    group(asGroup);
    gIoPrefixArmedMark = 0;
    states.push_back(StateSince(s, before));
  }
  gAsmLineObserver = nullptr;
  gSeenLines = nullptr;
  return states;
}

TEST(FixedLines, AGroupOfConstantLinesGoesOutAsItsLinesInTurn) {
  const GroupCase cases[] = {
      {"first use", 1, false, false},
      {"used again", 3, false, false},
      {"observed", 3, false, true},
      {"after an armed prefix", 3, true, false},
  };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (void (*group)(bool) : {EmitGroup, EmitPlainGroup}) {
      for (const GroupCase& c : cases) {
        const std::string where = std::string(c.name) + (group == EmitGroup ? ", with ldir" : "") +
                                  (cpu == CpuKind::Z180 ? " (Z180)" : "");
        std::vector<std::string> seenAlone;
        std::vector<std::string> seenGrouped;
        const std::vector<AssemblerState> alone = GroupUses(cpu, group, false, c, &seenAlone);
        const std::vector<AssemblerState> grouped = GroupUses(cpu, group, true, c, &seenGrouped);
        ASSERT_EQ(alone.size(), grouped.size()) << where;
        for (size_t i = 0; i < alone.size(); ++i) {
          ExpectSameState(grouped[i], alone[i], where + ", use " + std::to_string(i));
          EXPECT_EQ(grouped[i].messages, alone[i].messages) << where << ", use " << i;
        }
        EXPECT_EQ(seenGrouped, seenAlone) << where;
        EXPECT_EQ(seenAlone.empty(), !c.observed) << where;
      }
    }
  }
}

}  // namespace

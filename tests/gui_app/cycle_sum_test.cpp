#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/disasm_line.h"
#include "gui/app/debug_window_text.h"

namespace {

struct Instruction {
  std::vector<u8> code;
  const char* text;
};

// An assembly window filled as the disassembler fills it: each line's text
// and its cycle value.
void Fill(DebugWindowText& window, const std::vector<Instruction>& code) {
  ADDR24 address = 0x1000;
  for (const Instruction& i : code) {
    i16 cycles = 0;
    const std::string line =
        FormatDisassemblyLineText(address, i.code.data(), static_cast<i16>(i.code.size()), i.text, &cycles);
    window.pane().AppendLine(line.c_str());
    window.pane().AddCycles(cycles);
    address += static_cast<ADDR24>(i.code.size());
  }
}

const std::vector<Instruction> kCode = {{{0x21, 0x02, 0x00}, "ld    hl,0002"}, {{0x3C}, "inc   a"},
                                        {{0xC0}, "ret   nz"},                   {{0xED, 0xB0}, "ldir"},
                                        {{0x00}, "nop"},                        {{0x3C}, "inc   a"}};

// The line counted last, with the sum ending in its cycle column.
std::string WithSum(const std::string& line, const std::string& sum) {
  std::string text = line.substr(0, DebugWindowText::kCycleSumEnd - sum.size());
  text.resize(DebugWindowText::kCycleSumEnd - sum.size(), ' ');
  return text + sum;
}

// A selection from its anchor's line to its moving end's line counts the
// lines from its upper end to the line above its lower end, at least two of
// them, and writes their sum into the last; a line without a fixed count
// (a conditional return, a block move) marks the sum "  *".
TEST(CycleSum, TheSumOfTheSelectedLinesEndsInTheCycleColumn) {
  struct Case {
    int anchor, moving;
    int first, last;  // last < first: no sum shown
  } const cases[] = {{0, 3, 0, 2}, {3, 0, 0, 2}, {1, 2, 1, 1}, {0, 2, 0, 1}, {4, 6, 4, 5},
                     {2, 5, 2, 4}, {5, 5, 5, 4}, {0, 1, 0, -1}};
  DebugWindowText window(DebugWindowKind::kAssembly, true);
  Fill(window, kCode);
  const std::vector<std::string> lines = window.Lines();
  for (const Case& c : cases) {
    window.FollowSelection(c.anchor, c.moving);
    std::vector<std::string> expected = lines;
    if (c.last > c.first) {
      long sum = 0;
      bool unfixed = false;
      for (int line = c.first; line <= c.last; ++line) {
        const std::string column = lines[static_cast<std::size_t>(line)].substr(40, 4);
        const bool fixed = column.find_first_not_of(" 0123456789") == std::string::npos;
        unfixed = unfixed || !fixed;
        if (fixed) sum += std::stol(column);
      }
      const std::size_t last = static_cast<std::size_t>(c.last);
      expected[last] = WithSum(lines[last], (unfixed ? "  *" : "") + std::to_string(sum));
    }
    EXPECT_EQ(window.Lines(), expected) << c.anchor << " to " << c.moving;
    EXPECT_EQ(window.cycleSumLine(), c.last > c.first ? c.last : -1) << c.anchor << " to " << c.moving;
  }
}

// The line that shows the sum gets its own text back when the selection
// moves on, and the sum written stays while the same two lines come again;
// in the narrow window (no cycle column) the sum is cut off with it.
TEST(CycleSum, TheLineGetsItsTextBack) {
  DebugWindowText wide(DebugWindowKind::kAssembly, true);
  Fill(wide, kCode);
  const std::vector<std::string> lines = wide.Lines();
  wide.FollowSelection(0, 2);
  const std::vector<std::string> summed = wide.Lines();
  EXPECT_NE(summed, lines);
  wide.FollowSelection(0, 2);
  EXPECT_EQ(wide.Lines(), summed);
  wide.FollowSelection(0, 0);
  EXPECT_EQ(wide.Lines(), lines);

  DebugWindowText narrow(DebugWindowKind::kAssembly, false);
  Fill(narrow, kCode);
  const std::vector<std::string> cut = narrow.Lines();
  narrow.FollowSelection(0, 4);
  EXPECT_EQ(narrow.Lines(), cut);
  EXPECT_EQ(narrow.cycleSumLine(), 3);
}

}  // namespace

// Logical lines: comments, blanks, continuation, literals and positions.
#include <string>
#include <vector>

#include "compcore/input/char_class.h"
#include "compcore/input/logical_line.h"
#include "tests/input/input_fixture.h"
#include "asm/source_mode.h"

namespace {

class LogicalLineTest : public InputTest {
 protected:
  // The logical lines of a program text (no prologue, no expansion).
  std::vector<std::string> Logical(const std::string& text) {
    StartProgramOnly(text);
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i) {
      expandLine();
      if (gEndOfInput != 0 && gLogicalLine->end == 0) break;
      lines.emplace_back(gLogicalLine->data, gLogicalLine->end);
    }
    return lines;
  }
};

TEST_F(LogicalLineTest, RewritesPhysicalLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a/**/b", {"a b"}},
      {"a /* */ b", {"a  b"}},
      {"   x  =\t\t1 ;  ", {"x =\t1 ;"}},
      {"a // rest", {"a  "}},
      {"x = 1 + \\\n2;", {"x = 1 + 2;"}},
      {"s = \"a  /* b */\";", {"s = \"a  /* b */\";"}},
      {"c = '\\\\'; d", {"c = '\\\\'; d"}},
      {"s = \"ab\\\ncd\";", {"s = \"abcd\";"}},
      {"a /* one\ntwo */ b", {"a  b"}},
      {"x = a/b;", {"x = a/b;"}},
      {"x = 1 /'a'", {"x = 1 /'a'"}},
      {"t = \"open\nnext", {"t = \"open", "next"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Logical(c.text), c.lines) << c.text;
}

TEST_F(LogicalLineTest, AssemblerLinesKeepAltRegisterMarksAndDropComments) {
  gAsmMode = 0;
  EXPECT_EQ(Logical("ex af,af' ; swap\nld a,'x' ; char\nc x = 1; y = 2;"),
            (std::vector<std::string>{"ex af,af' ", "ld a,'x' ", "c x = 1; y = 2;"}));
  gAsmMode = 1;
  EXPECT_EQ(Logical("ex af,af' ; x'"), (std::vector<std::string>{"ex af,af' ; x'"}));
}

// In assembly (mode 0) a C statement behind a '$' keeps its semicolons; in
// C (mode 1) a line that starts with "asm" reads an apostrophe behind a
// register as a mark, not as a literal (a literal keeps its blanks).
TEST_F(LogicalLineTest, TheModeAndTheLinesStartDecideSemicolonsAndApostrophes) {
  struct Case {
    int asmMode;
    const char* text;
    const char* line;
  } cases[] = {
      {0, "nop $ c x = 1; y = 2;", "nop $ c x = 1; y = 2;"},
      {0, "l: $ C x = 1;", "l: $ C x = 1;"},
      {0, "ex af,af' $ c x = 1;", "ex af,af' $ c x = 1;"},
      {0, "ld a,'$' $ c x = 1;", "ld a,'$' $ c x = 1;"},
      // Not a C statement: a '$' or the word inside a literal, a longer
      // word, a label before the word.
      {0, "db \"$ c\" ; text", "db \"$ c\" "},
      {0, "ld a,b $ cp 5 ; compare", "ld a,b $ cp 5 "},
      {0, "label: c x ; y", "label: c x "},
      {1, "asm ex af,af'  ;  x", "asm ex af,af' ; x"},
      {1, "   asm\tex af,af'  x", "asm\tex af,af' x"},
      {1, "as m ex af,af'  x", "as m ex af,af' x"},
      {1, "asm/* c */ex af,af'  x", "asm ex af,af'  x"},
      {1, "a/**/sm ex af,af'  x", "a sm ex af,af'  x"},
      {1, "asm /**/ex af,af'  x", "asm  ex af,af' x"},
      {1, "asmx ex af,af'  x", "asmx ex af,af'  x"},
      {1, "asm", "asm"},
      {1, "ex af,af'  x", "ex af,af'  x"},
  };
  for (const Case& c : cases) {
    gAsmMode = static_cast<decltype(gAsmMode)>(c.asmMode);
    EXPECT_EQ(Logical(c.text), std::vector<std::string>{c.line}) << c.text;
  }
  gAsmMode = 1;
}

TEST_F(LogicalLineTest, AltRegisterQuoteNeedsARegisterBeforeTheApostrophe) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"ex af,af'", 1}, {"ex de, hl'", 1}, {"ld a,'", 0}, {"x'", 0}, {"ld a,q'", 0}, {"abc", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsAltRegisterQuote(c.text), c.want) << c.text;
  EXPECT_TRUE(Diagnostics().empty());
  IsAltRegisterQuote("ld a,q+'");
  EXPECT_EQ(Numbers(), (std::vector<int>{665}));
}

TEST_F(LogicalLineTest, EveryCharacterKeepsItsSourcePosition) {
  StartProgramOnly("  ab \\\n   cd /* x */ e");
  expandLine();
  std::string text(gLogicalLine->data, gLogicalLine->end);
  ASSERT_EQ(text, "ab cd  e");
  std::vector<std::pair<int, int>> want = {{1, 3}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {2, 6}, {2, 8}, {2, 15}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(gLogicalLineLines->data[i], want[i].first) << i;
    EXPECT_EQ(gLogicalLineColumns->data[i], want[i].second) << i;
  }
}

TEST_F(LogicalLineTest, RunsOfPlainCharactersKeepTheirColumns) {
  // A line longer than the buffers' first block goes on past their growth.
  const std::string longRun(700, 'x');
  std::vector<int> longColumns;
  for (int i = 1; i <= 700; ++i) longColumns.push_back(i);
  longColumns.push_back(701);
  longColumns.push_back(704);
  struct Case {
    std::string text;
    std::string line;
    std::vector<int> columns;
  } cases[] = {
      {"abcd  e\t\tf", "abcd e\tf", {1, 2, 3, 4, 5, 7, 8, 10}},
      {"  lead  x", "lead x", {3, 4, 5, 6, 7, 9}},
      {"abcd = x/y;z", "abcd = x/y;z", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"abcd = \"q  r\"  s", "abcd = \"q  r\" s", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}},
      {"abcd /* c */  e", "abcd  e", {1, 2, 3, 4, 5, 7, 15}},
      {"abcd \\\n  ef", "abcd ef", {1, 2, 3, 4, 5, 3, 4}},
      {longRun + "   y", longRun + " y", longColumns},
  };
  for (const Case& c : cases) {
    StartProgramOnly(c.text);
    expandLine();
    ASSERT_EQ(std::string(gLogicalLine->data, gLogicalLine->end), c.line) << c.text;
    ASSERT_EQ(gLogicalLineColumns->end, static_cast<int>(c.columns.size())) << c.text;
    ASSERT_EQ(gLogicalLineLines->end, gLogicalLineColumns->end) << c.text;
    for (size_t i = 0; i < c.columns.size(); ++i) EXPECT_EQ(gLogicalLineColumns->data[i], c.columns[i]) << c.text << " " << i;
    // A line continued by a backslash goes on in the next physical line.
    const int lastLine = c.text.find("\\\n") != std::string::npos ? 2 : 1;
    EXPECT_EQ(gLogicalLineLines->data[0], 1) << c.text;
    EXPECT_EQ(gLogicalLineLines->data[c.columns.size() - 1], lastLine) << c.text;
  }
}

// A comment is read past in blocks of bytes: the characters after it, and
// the line after a comment to the end of the line, keep their positions.
TEST_F(LogicalLineTest, CharactersAroundCommentsKeepTheirPositions) {
  struct Position {
    int line;
    int column;
  };
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    std::vector<Position> positions;  // of the characters of all lines
  } cases[] = {
      {"ab /* x * y ** z */ c", {"ab  c"}, {{1, 1}, {1, 2}, {1, 3}, {1, 5}, {1, 21}}},
      {"ab /* x *\n y ** z */ c", {"ab  c"}, {{1, 1}, {1, 2}, {1, 3}, {1, 5}, {2, 12}}},
      {"ab /**/*/c", {"ab  */c"}, {{1, 1}, {1, 2}, {1, 3}, {1, 5}, {1, 8}, {1, 9}, {1, 10}}},
      {"ab // x * y\n cd", {"ab  ", "cd"}, {{1, 1}, {1, 2}, {1, 3}, {1, 5}, {2, 2}, {2, 3}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    std::vector<Position> positions;
    StartProgramOnly(c.text);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      expandLine();
      lines.emplace_back(gLogicalLine->data, gLogicalLine->end);
      for (int k = 0; k < gLogicalLine->end; ++k)
        positions.push_back({gLogicalLineLines->data[k], gLogicalLineColumns->data[k]});
    }
    EXPECT_EQ(lines, c.lines) << c.text;
    ASSERT_EQ(positions.size(), c.positions.size()) << c.text;
    for (size_t k = 0; k < positions.size(); ++k) {
      EXPECT_EQ(positions[k].line, c.positions[k].line) << c.text << " " << k;
      EXPECT_EQ(positions[k].column, c.positions[k].column) << c.text << " " << k;
    }
  }
}

// What the reader makes of a physical line of plain characters and blanks
// (a NUL byte is read as a blank): trailing blanks cut, a blank after a blank
// or at the start dropped, a double-byte pair taken whole, each character
// at its own column.
struct PlainLine {
  std::string text;
  std::vector<int> columns;
};

PlainLine ModelOfPlainLine(const std::string& raw) {
  auto blank = [](char c) { return c == 0 || IsBlankChar(c); };
  size_t keep = raw.size();
  while (keep > 0 && blank(raw[keep - 1])) {
    if (keep >= 2 && IsLeadByte(raw[keep - 2])) break;
    --keep;
  }
  PlainLine line;
  char prev = ' ';
  for (size_t i = 0; i < keep; ++i) {
    const char c = raw[i] == 0 ? ' ' : raw[i];
    if (!IsLeadByte(c) && blank(c) && blank(prev)) continue;
    line.text += c;
    line.columns.push_back(static_cast<int>(i + 1));
    if (IsLeadByte(c) && i + 1 < keep) {
      ++i;
      line.text += raw[i] == 0 ? ' ' : raw[i];
      line.columns.push_back(static_cast<int>(i + 1));
    }
    prev = c;
  }
  return line;
}

// Lines of every length around the buffers' growth points, in both modes,
// with and without double-byte lead bytes, read as the model reads them.
TEST_F(LogicalLineTest, PlainLinesOfAnyLengthReadAsTheModelReadsThem) {
  const std::string plain = "abcXYZ_09+-*()[]{}<>=!&|^%,.:?#$@~";
  const std::string blanks = std::string(" \t\x1a") + '\0';
  u32 seed = 12345;
  auto next = [&seed](u32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<size_t> lengths;
  for (size_t n = 1; n <= 12; ++n) lengths.push_back(n);
  for (size_t n = 500; n <= 520; ++n) lengths.push_back(n);
  for (size_t n = 1018; n <= 1030; ++n) lengths.push_back(n);
  for (int leads = 0; leads < 2; ++leads) {
    int (*leadTest)(int) = [](int b) { return b == 0x81 ? 1 : 0; };
    gLeadByteTest = leads != 0 ? leadTest : nullptr;
    BuildCharClassTable();
    for (int mode : {1, 0}) {
      for (size_t length : lengths) {
        for (int variant = 0; variant < 3; ++variant) {
          std::string raw;
          while (raw.size() < length) {
            const u32 pick = next(10);
            if (pick < 3 + static_cast<u32>(variant)) {
              raw += blanks[next(static_cast<u32>(blanks.size()))];
            } else if (pick == 9 && leads != 0) {
              raw += '\x81';
            } else if (pick == 8 && mode == 1) {
              raw += ';';
            } else {
              raw += plain[next(static_cast<u32>(plain.size()))];
            }
          }
          SCOPED_TRACE(testing::Message() << "leads " << leads << " mode " << mode << " length " << length << " variant "
                                          << variant);
          const PlainLine want = ModelOfPlainLine(raw);
          StartProgramOnly(raw);
          gAsmMode = static_cast<i16>(mode);
          expandLine();
          ASSERT_EQ(std::string(gLogicalLine->data, gLogicalLine->end), want.text);
          ASSERT_EQ(gLogicalLineColumns->end, static_cast<int>(want.columns.size()));
          ASSERT_EQ(gLogicalLineLines->end, gLogicalLineColumns->end);
          for (size_t i = 0; i < want.columns.size(); ++i) {
            EXPECT_EQ(gLogicalLineColumns->data[i], want.columns[i]) << i;
            EXPECT_EQ(gLogicalLineLines->data[i], 1) << i;
          }
        }
      }
    }
  }
  gLeadByteTest = nullptr;
  BuildCharClassTable();
  gAsmMode = 1;
}

TEST_F(LogicalLineTest, LineMacroNamesThePhysicalLineReadLast) {
  EXPECT_EQ(Texts("a = __LINE__ + \\\n__LINE__;"), (std::vector<std::string>{"a = 2 + 2;"}));
}

TEST_F(LogicalLineTest, ALineAlreadyReadIsNotReadAgain) {
  StartProgramOnly("one\ntwo");
  expandLine();
  gLineAlreadyRead = 1;
  expandLine();
  EXPECT_EQ(std::string(gLogicalLine->data), "one");
  EXPECT_EQ(gLineAlreadyRead, 0);
  expandLine();
  EXPECT_EQ(std::string(gLogicalLine->data), "two");
}

// Buffers that have never grown (a process's first line) take a line that
// starts with blanks as well as grown ones do.
TEST_F(LogicalLineTest, BuffersWithoutRoomYetTakeLeadingBlanks) {
  for (const char* text : {" x = 1;", "  y", "\tz;"}) {
    StartProgramOnly(text);
    TextBuffer line;
    PositionBuffer lines;
    PositionBuffer columns;
    TextBuffer* const keptLine = gLogicalLine;
    PositionBuffer* const keptLines = gLogicalLineLines;
    PositionBuffer* const keptColumns = gLogicalLineColumns;
    gLogicalLine = &line;
    gLogicalLineLines = &lines;
    gLogicalLineColumns = &columns;
    expandLine();
    const std::string read(line.data, line.end);
    const int firstColumn = line.end > 0 ? columns.data[0] : 0;
    gLogicalLine = keptLine;
    gLogicalLineLines = keptLines;
    gLogicalLineColumns = keptColumns;
    const std::string want = std::string(text).substr(std::string(text).find_first_not_of(" \t"));
    EXPECT_EQ(read, want) << text;
    EXPECT_EQ(firstColumn, static_cast<int>(std::string(text).size() - want.size()) + 1) << text;
  }
}

}  // namespace

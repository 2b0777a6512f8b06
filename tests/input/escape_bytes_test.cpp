// Escape bytes of the text, alone or spelling an expansion marker, pass the
// expander as text wherever they stand.
#include <string>

#include "compcore/input/expandable_buffer.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_table.h"
#include "tests/input/input_fixture.h"

namespace {

using EscapeBytesTest = InputTest;

// The bytes of an expansion marker that closes active-macro slot 1.
#define CLOSE1 "\x1b\x1a\x1d\x01"

TEST_F(EscapeBytesTest, MarkerBytesOfTheTextComeOutUnchanged) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      // No macro on the line; after one, in the rest of the line; a marker
      // that would close the macro and let it expand again.
      {"x = " CLOSE1 " y;", "x = " CLOSE1 " y;"},
      {"#define A a\nA " CLOSE1 " \x1b\x1a\x1d\xff b;", "a " CLOSE1 " \x1b\x1a\x1d\xff b;"},
      {"#define A B " CLOSE1 " A\nA;", "B " CLOSE1 " A;"},
      {"#define A a\nA x\x1b", "a x\x1b"},
      {"#define A a\nA \x1b\x1b\x1a\x1d\x01;", "a \x1b\x1b\x1a\x1d\x01;"},
      {"#define A a\nA \"" CLOSE1 "\" '\x1b';", "a \"" CLOSE1 "\" '\x1b';"},
      // Bodies with and without parameters.
      {"#define B " CLOSE1 "\nB;", CLOSE1 ";"},
      {"#define F(x) x" CLOSE1 "\nF(1);", "1" CLOSE1 ";"},
      {"#define P(x) \x1b\x1a\x1d##x\nP(\x01);", CLOSE1 ";"},
      // Arguments: read as text (a Ctrl-Z there is a blank, as a tab is),
      // pre-expanded, in literals, stringized, pasted, and read on the next line.
      {"#define F(x) [x]\nF(\x1b\x1a\x1d\x01 A);", "[\x1b \x1d\x01 A];"},
      {"#define I(x) x\n#define F(x) I(x)\nF(\x1b\x1d\x01 \x1b\x1b);", "\x1b\x1d\x01 \x1b\x1b;"},
      {"#define F(x) [x]\nF(\"" CLOSE1 "\");", "[\"" CLOSE1 "\"];"},
      {"#define S(x) #x\nS(a\x1b\x1d\x01 \"" CLOSE1 "\");", "\"a\x1b\x1d\x01 \\\"" CLOSE1 "\\\"\";"},
      {"#define P(a,b) a##b\nP(x\x1b,\x1b\x1d\x01);", "x\x1b\x1b\x1d\x01;"},
      {"#define F(x,y) [x|y]\nF(a\x1b\n,\x1b\x1d\x01);", "[a\x1b|\x1b\x1d\x01];"},
      {"#define A a\n#define F(x) [x]\nF(A\x1b\x1d\x01) A\x1b;", "[a\x1b\x1d\x01] a\x1b;"},
  };
  for (const Case& c : cases) {
    ResetMacroTable();
    EXPECT_EQ(Texts(c.text), (std::vector<std::string>{c.line})) << c.text;
    EXPECT_TRUE(Diagnostics().empty()) << c.text;
  }
}

TEST_F(EscapeBytesTest, EscapeBytesKeepTheSourcePositions) {
  StartProgramOnly("#define A a\x1b" "b\n A \x1b z;");
  ASSERT_TRUE(ReadCompilerLine());
  EXPECT_STREQ(gSrcCursor, "a\x1b" "b \x1b z;");
  // The replacement takes A's column 2; the rest keeps its own columns.
  std::vector<int> want = {2, 2, 2, 3, 4, 5, 6, 7};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(gExpandedLineColumns->data[i], want[i]) << i;
}

TEST_F(EscapeBytesTest, AClosingMarkerThatReadsAsABlankIsNotTrimmed) {
  // Closing markers of slots 9, 12, 26 and 32 end in a blank byte.
  for (int slot : {9, 12, 26, 32}) {
    TextBuffer b;
    b.markers = 1;
    b.Put('a');
    b.PutMarker(static_cast<signed char>(slot));
    b.Put(' ');
    b.TrimTrailingBlanks();
    EXPECT_EQ(b.end, 5) << slot;
  }
  // Through the expander: H takes slot 9, and its closing marker ends F's
  // argument; lost, H would stay active and the second H stay unexpanded.
  std::string text = "#define F(x) [x]\n#define H F(a\n";
  std::string line;
  for (int i = 1; i <= 8; ++i) {
    text += "#define A" + std::to_string(i) + " " + std::to_string(i) + "\n";
    line += "A" + std::to_string(i) + " ";
  }
  EXPECT_EQ(Texts(text + line + "H) H);"), (std::vector<std::string>{"1 2 3 4 5 6 7 8 [a] [a];"}));
  EXPECT_TRUE(Diagnostics().empty());
}

TEST_F(EscapeBytesTest, BuffersWithMarkersStoreTextEscapeBytesDoubled) {
  TextBuffer plain;
  plain.PutBlock("x\x1b" "y", 3);
  plain.pos = 0;
  TextBuffer marked;
  marked.markers = 1;
  marked.PutText('\x1b');
  marked.Append(plain);
  EXPECT_EQ(std::string(marked.data, marked.end), "\x1b\x1bx\x1b\x1by");
  marked.pos = 0;
  TextBuffer recorded;
  recorded.markers = 1;
  marked.recorder = &recorded;
  EXPECT_EQ(marked.GetChar(), '\x1b');
  EXPECT_EQ(marked.GetChar(), 'x');
  EXPECT_EQ(marked.GetChar(), '\x1b');
  EXPECT_EQ(marked.VisibleConsumed(), 3);
  marked.UngetChar();
  EXPECT_EQ(marked.VisibleConsumed(), 2);
  EXPECT_EQ(std::string(recorded.data, recorded.end), "\x1b\x1bx");
  EXPECT_EQ(marked.GetChar(), '\x1b');
  EXPECT_EQ(marked.GetChar(), 'y');
  EXPECT_EQ(marked.GetChar(), 0);
  EXPECT_EQ(std::string(recorded.data, recorded.end), "\x1b\x1bx\x1b\x1by");
  EXPECT_EQ(marked.VisibleLength(), 4);
  // A plain buffer reads an escape byte as itself, also before marker bytes.
  TextBuffer text;
  text.PutBlock(CLOSE1, 4);
  EXPECT_EQ(text.VisibleLength(), 4);
}

}  // namespace

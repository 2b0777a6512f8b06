// Reading again from a place kept before (the restart of a statement): the
// line sources, the conditional stacks, a line read ahead by a macro call
// and the rest of the current line.
#include "compcore/input/input_position.h"

#include <string>
#include <vector>

#include "compcore/input/conditionals.h"
#include "compcore/input/logical_line.h"
#include "support/xerr.h"
#include "tests/input/input_fixture.h"

namespace {

class InputPositionTest : public InputTest {
 protected:
  InputPositionTest() { libraries_.AddLibrary("lib/parts.lib", "int h1;\nint h2;\nint h3;"); }

  void Start() { StartProgramOnly(kProgram); }
  // The current line from the cursor on, with the source position there.
  static std::string Here() {
    return std::to_string(GetSourceLine()) + ":" + std::to_string(GetSourceColumn()) + " " + gSrcCursor;
  }
  // Reads n lines (all when n < 0) and gives what the compiler saw of each.
  static std::vector<std::string> ReadLines(int n) {
    std::vector<std::string> seen;
    for (int i = 0; i != n && ReadCompilerLine(); ++i) seen.push_back(Here());
    return seen;
  }

  static constexpr const char* kProgram =
      "#define F(x) x+1\n"
      "int a = F\n"
      "(2);\n"
      "int b = F\n"
      ";\n"
      "#if 1\n"
      "int c = __LINE__;\n"
      "#else\n"
      "int d;\n"
      "#endif\n"
      "int e; /* a comment\n"
      " over two lines */ int f;\n"
      "#use parts.lib\n"
      "int g;\n";
};

TEST_F(InputPositionTest, ReadingGoesOnFromTheKeptPlaceAsTheFirstTime) {
  Start();
  const std::vector<std::string> all = ReadLines(-1);
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[1], "4:1 int b = F");  // its next line was read ahead
  EXPECT_EQ(all[3], "7:1 int c = 7;");  // read again after a restart, the same number
  EXPECT_EQ(all[4], "11:1 int e;  int f;");
  EXPECT_EQ(all[5], "1:1 int h1;");

  const struct {
    int before;  // lines read before the place is kept (the last one is current)
    int ahead;   // lines read, and read again, after it
    bool back;   // whether the input can go back
  } cases[] = {
      {2, 1, true},   // a line read ahead by a macro call is pending
      {2, 3, true},
      {4, 1, true},   // inside #if: the #else and #endif and a comment over two lines
      {6, 1, true},   // inside the library headers
      {6, 3, false},  // the headers were left
      {5, 1, false},  // the headers were entered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << "+" << c.ahead);
    Start();
    ReadLines(c.before);
    NextSourceChar();  // the place lies inside the line
    const std::string here = Here();
    InputPosition position;
    SourceCursorMark cursor;
    SaveInputPosition(&position);
    SaveSourceCursor(&cursor);
    ReadLines(c.ahead);
    if (!c.back) {
      EXPECT_THROW(RestoreInputPosition(position), xInternal);
      continue;
    }
    RestoreInputPosition(position);
    RestoreSourceCursor(cursor);
    EXPECT_EQ(Here(), here);
    std::vector<std::string> rest = ReadLines(-1);
    EXPECT_EQ(rest, std::vector<std::string>(all.begin() + c.before, all.end()));
    EXPECT_TRUE(Diagnostics().empty());
    EXPECT_TRUE(gConditionalStack.empty());
  }
}

// A text mark is gone back to any number of times, in any order: a loop
// compiles the text of its head again after the body, then goes on after it.
TEST_F(InputPositionTest, TextMarksAreReturnedToAsOftenAsWanted) {
  Start();
  const std::vector<std::string> all = ReadLines(-1);
  Start();
  ReadLines(1);
  NextSourceChar();
  ASSERT_TRUE(CanMarkText());
  TextMark head;
  MarkText(&head);
  const std::string atHead = Here();
  ReadLines(3);  // over the macro call's second line
  TextMark after;
  MarkText(&after);
  const std::string atAfter = Here();
  for (int pass = 0; pass < 2; ++pass) {
    ReturnToText(head);
    EXPECT_EQ(Here(), atHead);
    EXPECT_EQ(ReadLines(3), std::vector<std::string>(all.begin() + 1, all.begin() + 4));
  }
  ReturnToText(after);
  EXPECT_EQ(Here(), atAfter);
  EXPECT_EQ(ReadLines(-1), std::vector<std::string>(all.begin() + 4, all.end()));
  EXPECT_TRUE(Diagnostics().empty());
}

}  // namespace

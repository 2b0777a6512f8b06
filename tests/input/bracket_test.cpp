// Bracket matching: wrong and missing closers, blocks left open.
#include "compcore/input/bracket_match.h"
#include "support/xerr.h"
#include "tests/input/input_fixture.h"
#include "compcore/input/compile_job.h"

namespace {

using BracketTest = InputTest;

TEST_F(BracketTest, ReportsWrongMissingAndOpenBlocks) {
  struct Step {
    char c;
    int line, column;
  };
  struct Case {
    std::vector<Step> steps;
    bool clear;
    std::vector<std::string> want;  // "number message @line:column"
  } cases[] = {
      {{{'(', 3, 1}, {']', 4, 2}}, false, {"562 prog.c|562:],3 @4:2"}},
      {{{')', 5, 7}}, false, {"2086 prog.c|2086: @5:7"}},
      {{{'{', 10, 1}}, true, {"2087 prog.c|2087: @10:1"}},
      {{{'[', 1, 1}, {'(', 1, 2}, {')', 1, 3}, {']', 1, 4}}, true, {}},
      {{{'[', 1, 1}}, true, {"2090 prog.c|2090: @1:1"}},
      {{{'x', 1, 1}, {'}', 2, 2}}, false, {"2088 prog.c|2088: @2:2"}},
  };
  SetDiagnosticFile("prog.c", 1);
  for (const Case& c : cases) {
    ClearDiagnostics();
    SetDiagnosticFile("prog.c", 1);
    for (const Step& s : c.steps) NoteBracket(s.c, s.line, s.column);
    if (c.clear) ClearBlockStack();
    std::vector<std::string> got;
    for (const Diag& d : Diagnostics())
      got.push_back(std::to_string(d.number) + " " + d.message + " @" + std::to_string(d.line) + ":" +
                    std::to_string(d.column));
    EXPECT_EQ(got, c.want);
    // This also holds for the mismatch case, which never calls ClearBlockStack, so a wrong closer
    // takes the open block off the stack as well.
    EXPECT_TRUE(gBlockStack.empty());
  }
}

// Outside a watch compile a wrong closer is 562, as in the first case above. Here the same kind of
// mismatch must throw xWatch with the text of 2088.
TEST_F(BracketTest, WatchCompileReportsAWrongCloserAsUnmatched) {
  gWatchCompileActive = 1;
  NoteBracket('(', 1, 1);
  try {
    NoteBracket('}', 1, 2);
    FAIL() << "no exception";
  } catch (const xWatch& w) {
    EXPECT_NE(w.Text().find("2088:"), std::string::npos) << w.Text();
  }
  // The report threw: its flags are down again, so later compiles keep the diagnostic cap.
  EXPECT_EQ(gBracketReportActive, 0);
  EXPECT_EQ(gReportNumber, 0);
}

// The second ')' has no opener and would be 2086 with the check on, so the zero count shows that
// nothing was matched at all.
TEST_F(BracketTest, NoBracketCheckLeavesTheStackAlone) {
  gNoBracketCheck = 1;
  NoteBracket('(', 1, 1);
  NoteBracket(')', 1, 2);
  NoteBracket(')', 1, 3);
  gNoBracketCheck = 0;
  EXPECT_TRUE(gBlockStack.empty());
  EXPECT_EQ(gDiagnostics.all, 0);
}

// The single 464 comes from reading the text. ClearBlockStack must add no second report for the
// open comment.
TEST_F(BracketTest, CommentBlocksAreMatchedByTheLineReader) {
  Read("a /* open\nstill");
  ClearBlockStack();
  EXPECT_EQ(Numbers(), (std::vector<int>{464}));
}

}  // namespace

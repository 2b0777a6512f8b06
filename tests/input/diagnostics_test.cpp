// The diagnostics list: order, stored fields, limits and the watch mode.
#include <string>

#include "compcore/input/bracket_match.h"
#include "compcore/input/scanner_reports.h"
#include "support/xerr.h"
#include "tests/input/input_fixture.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/compile_job.h"
#include "image/build_flags.h"

namespace {

// Every test starts with a.c as the current file, which is why the expected messages begin with
// "a.c|". Tests that clear the list set the name again.
class DiagnosticsTest : public InputTest {
 protected:
  void SetUp() override { SetDiagnosticFile("a.c", 1); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const Diag& d : Diagnostics()) m.push_back(d.message);
    return m;
  }
};

TEST_F(DiagnosticsTest, EntriesOfOneFileAreKeptInLineOrder) {
  ReportError(9, 1, "e9");
  ReportError(3, 1, "e3");
  ReportError(5, 1, "e5");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"a.c|e3", "a.c|e5", "a.c|e9"}));
}

TEST_F(DiagnosticsTest, EqualPlacesKeepArrivalOrder) {
  ReportError(5, 1, "E1");
  ReportError(5, 1, "E2");
  ReportError(5, 1, "E3");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"a.c|E1", "a.c|E2", "a.c|E3"}));
}

// The column decides only within one line: "before" has column 7, more than c4, yet stays first
// because its line is 2.
TEST_F(DiagnosticsTest, EntriesOfOneLineGoInColumnOrder) {
  const struct {
    std::vector<int> columns;  // in the order reported, all on line 5
  } cases[] = {{{12, 4, 30}}, {{30, 12, 4}}, {{4, 12, 30}}, {{4, 30, 12}}};
  for (const auto& c : cases) {
    ClearDiagnostics();
    SetDiagnosticFile("a.c", 1);
    ReportError(9, 1, "after");
    for (int column : c.columns) ReportError(5, column, "c%d", column);
    ReportError(2, 7, "before");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"a.c|before", "a.c|c4", "a.c|c12", "a.c|c30", "a.c|after"}));
  }
}

// The head a7 stays first although b2 and b1 have lower line numbers, while b1 still sorts ahead
// of b2 within their own file. The message shows the bare name b.c, but the file field keeps the
// whole path.
TEST_F(DiagnosticsTest, AnotherFilesEntryNeverBecomesTheHead) {
  ReportError(7, 1, "a7");
  SetDiagnosticFile("dir/b.c", 0);
  ReportError(2, 1, "b2");
  ReportError(1, 1, "b1");
  std::vector<Diag> d = Diagnostics();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].message, "a.c|a7");
  EXPECT_EQ(d[1].message, "b.c|b1");
  EXPECT_EQ(d[1].file, "dir/b.c");
  EXPECT_EQ(d[2].message, "b.c|b2");
}

TEST_F(DiagnosticsTest, TheNoFileNameKeepsArrivalOrder) {
  SetDiagnosticFile(nullptr, 1);
  ReportError(9, 1, "x");
  ReportError(3, 1, "y");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"ERROR|x", "ERROR|y"}));
}

// Lines and columns below 1 become 1. Larger values keep only their low bits, 16 for the line and
// 8 for the column: 0x10005 is stored as 5, and 300 as 300 - 256 = 44. A message of 200 characters
// is cut to 179.
TEST_F(DiagnosticsTest, StoredFieldsAreClampedAndCut) {
  struct Case {
    int line, column, wantLine, wantColumn;
  } cases[] = {{0, 0, 1, 1}, {-4, 300, 1, 44}, {12, 255, 12, 255}, {0x10005, 2, 5, 2}};
  for (const Case& c : cases) {
    ClearDiagnostics();
    AddDiagnostic(0, c.line, c.column, "m");
    ASSERT_EQ(Diagnostics().size(), 1u);
    EXPECT_EQ(Diagnostics()[0].line, c.wantLine) << c.line;
    EXPECT_EQ(Diagnostics()[0].column, c.wantColumn) << c.column;
  }
  ClearDiagnostics();
  AddDiagnostic(0, 1, 1, "%s", std::string(200, 'x').c_str());
  EXPECT_EQ(Diagnostics()[0].message, std::string(179, 'x'));
}

// Two \a in a row separate the parts, while a single one belongs to the message, as in the last
// case. With no separator, or nothing after it, the further information is the standard sentence.
TEST_F(DiagnosticsTest, SplitSeparatesMessageAndFurtherInformation) {
  struct Case {
    const char* text;
    const char* message;
    const char* further;
  } cases[] = {{"abc\a\adef", "abc", "def"},
               {"abc", "abc", "No further information available."},
               {"abc\a\a", "abc", "No further information available."},
               {"a\ab\a\ac", "a\ab", "c"}};
  for (const Case& c : cases) {
    char message[1024];
    char further[1024];
    SplitDiagnosticText(c.text, message, further);
    EXPECT_STREQ(message, c.message);
    EXPECT_STREQ(further, c.further);
  }
}

// The text comes in as an argument, so its own "%s" must survive. A second formatting pass would
// look for an argument that does not exist.
TEST_F(DiagnosticsTest, APercentSignInTheMessageIsNotFormattedAgain) {
  ReportError(1, 1, "%s", "100%s done");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"a.c|100%s done"}));
}

// The summary is 0 for an empty list, 1 with warnings only and 3 once an error has been added. The
// first argument of ReportWarning picks the counter: 0 for trivial, 1 for serious.
TEST_F(DiagnosticsTest, SummaryTellsWarningsFromErrors) {
  EXPECT_EQ(GetDiagnosticSummary(), 0);
  ReportWarning(0, 1, 1, "w");
  ReportWarning(1, 2, 1, "w");
  EXPECT_EQ(GetDiagnosticSummary(), 1);
  EXPECT_EQ(gDiagnostics.serious, 1);
  EXPECT_EQ(gDiagnostics.trivial, 1);
  ReportError(3, 1, "e");
  EXPECT_EQ(GetDiagnosticSummary(), 3);
}

// The two limits act as one sum: 4 + 6 = 10, and one more entry is listed, making 11. The twelfth
// warning is dropped, yet its call still returns 0 like the others.
TEST_F(DiagnosticsTest, WarningLimitListsOneMoreThanTheLimit) {
  gMaxWarningsShown[0] = 4;
  gMaxWarningsShown[1] = 6;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ReportWarning(0, i + 1, 1, "w"), 0);
  EXPECT_EQ(gDiagnostics.all, 11);
  EXPECT_EQ(gDiagnostics.warnings, 11);
}

// The list stops at 1000 entries. The next ReportError returns 1 and stores nothing, but
// gErrorCount still rises to 1001. ReportErrorHere throws at this point instead of returning.
// MatchBlock gets past the cap, so its unmatched ')' becomes entry 1001.
TEST_F(DiagnosticsTest, ReportingStopsAtAThousandEntriesButBracketsPass) {
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(ReportError(1, 1, "e"), 0);
  EXPECT_EQ(ReportError(1, 1, "e"), 1);
  EXPECT_EQ(gDiagnostics.all, 1000);
  EXPECT_EQ(gErrorCount, 1001);
  EXPECT_EQ(ReportWarning(1, 1, 1, "w"), 1);
  EXPECT_THROW(ReportErrorHere(427), xCCErrOvflo);
  MatchBlock(kBlockParen + 1, 4, 4);
  EXPECT_EQ(gDiagnostics.all, 1001);
  EXPECT_EQ(Diagnostics().back().number, 2086);
}

// The exception carries only the part before the double \a, and the report is not added to the
// list.
TEST_F(DiagnosticsTest, WatchCompileRaisesTheFirstReport) {
  gWatchCompileActive = 1;
  try {
    ReportError(2, 3, "bad\a\amore");
    FAIL() << "no exception";
  } catch (const xWatch& w) {
    EXPECT_EQ(w.Text(), "a.c|bad");
  }
  EXPECT_EQ(gDiagnostics.all, 0);
}

TEST_F(DiagnosticsTest, FatalReportsStopTheCompileOnce) {
  EXPECT_THROW(ReportFatalAt(3, 4, 427), xCCErrOvflo);
  EXPECT_EQ(gCompileAborted, 1);
  EXPECT_NO_THROW(ReportFatalAt(5, 6, 427));
  EXPECT_EQ(gDiagnostics.all, 1);
  EXPECT_EQ(Diagnostics()[0].line, 3);
}

// Each switch silences its own kind of report. The switch is tested before the watch mode: with
// trivial warnings off, 3008 does not throw even in a watch compile, and it does as soon as they
// are on again.
TEST_F(DiagnosticsTest, ScannerReportsRespectTheirSwitches) {
  gReportsEnabled = 0;
  ReportErrorHere(427);
  gReportsEnabled = 1;
  gTrivialWarningsOn = 0;
  ReportTrivialWarningHere(3008);
  gSeriousWarningsOn = 0;
  ReportSeriousWarningHere(2109);
  EXPECT_EQ(gDiagnostics.all, 0);
  gCompileKind = CompileKind::kWatch;
  EXPECT_NO_THROW(ReportTrivialWarningHere(3008));
  gTrivialWarningsOn = 1;
  EXPECT_THROW(ReportTrivialWarningHere(3008), xWatch);
  EXPECT_EQ(gErrorCount, 1);
}

}  // namespace

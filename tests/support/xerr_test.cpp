/*
 * Checks how error objects turn a message number into text, record where they were raised and show
 * themselves in a message box. Raising an error adds an entry to a global trace, which the debug
 * flag makes visible in later texts. The fixture supplies the message texts, the clock and the
 * user interface, so texts, ages and boxes can be compared exactly. Trace, flag and status mode
 * are globals and are set back around each test.
 */
#include "support/xerr.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/ui_facade.h"
#include "support/app_state.h"
#include "support/message_catalogue.h"
#include "tests/common/test_catalogue.h"

namespace {

// Set by hand, so the ages in the trace are exact.
i32 gFakeNow = 0;
i32 FakeClock() { return gFakeNow; }

class XErrTest : public testing::Test {
 protected:
  XErrTest()
      : texts_({{5000, "Caption"},
                {5001, "Other caption"},
                {5017, "internal"},
                {5020, "cannot open <%s>"},
                {5034, "link set-up failed"},
                {5044, "port failed"},
                {5053, "send timed out"},
                {700, "seven hundred"},
                {701, "seven hundred one"},
                {11040, "idle: "},
                {11044, "mode44: "},
                {11045, "mode45: "}}) {
    SetClockForTesting(FakeClock);
    SetUi(&ui_);
    gXErrTraceCount = 0;
    gDebugFlag = false;
    gStatusMode = 0;
  }
  // The body runs before the members are destroyed, so the global pointer to ui_ is withdrawn
  // while the object still exists.
  ~XErrTest() override {
    SetClockForTesting(nullptr);
    SetUi(nullptr);
    gXErrTraceCount = 0;
    gDebugFlag = false;
    gStatusMode = 0;
  }

  ScopedResourceModule texts_;
  RecordingUi ui_;
};

TEST_F(XErrTest, TextIsTheMessageAloneWithoutTheDebugFlag) {
  xErr e(700, "x.cpp", 10);
  EXPECT_EQ(e.Text(), "seven hundred");
}

TEST_F(XErrTest, DebugFlagAddsRaisePointAndOlderTraceNewestFirst) {
  gDebugFlag = true;
  gFakeNow = 1000;
  xErr first(700, "x.cpp", 10);
  gFakeNow = 1500;
  xErr second(701, "y.cpp", 20);
  EXPECT_EQ(second.Text(), "seven hundred one\nFile: y.cpp, Line: 20\nx.cpp,10,-500");
  gFakeNow = 1600;
  xErr third(700, "z.cpp", 30);
  // An age is the entry's time less the present one: 1500 - 1600 gives -100 and 1000 - 1600 gives
  // -600.
  EXPECT_EQ(third.Text(), "seven hundred\nFile: z.cpp, Line: 30\ny.cpp,20,-100\nx.cpp,10,-600");
}

TEST_F(XErrTest, TraceKeepsTwentyEntriesUntilARootReport) {
  gDebugFlag = true;
  for (int i = 0; i < 20; ++i) xErr(700, "loop.cpp", i);
  // The trace is full, so this raise is not stored. Text still passes over the newest entry,
  // usually the error's own, which here is entry 19.
  xErr twentyFirst(701, "late.cpp", 99);
  EXPECT_EQ(gXErrTraceCount, 20);
  // Its own raise point is not traced; entries 18 down to 0 are listed.
  std::string text = twentyFirst.Text();
  EXPECT_EQ(text.find("late.cpp,99"), std::string::npos);
  EXPECT_NE(text.find("\nloop.cpp,18,"), std::string::npos);
  EXPECT_EQ(text.find("\nloop.cpp,19,"), std::string::npos);
  EXPECT_LT(text.find("loop.cpp,18,"), text.find("loop.cpp,0,"));

  // A root report empties the trace, so later errors start a new one.
  twentyFirst.Report();
  EXPECT_EQ(gXErrTraceCount, 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].caption, "Caption");
  twentyFirst.ReportAlt();
  EXPECT_EQ(ui_.boxes[1].caption, "Other caption");
}

TEST_F(XErrTest, InternalAlwaysNamesItsRaisePoint) {
  // The debug flag is off here, yet the file and line are shown.
  xInternal e("check.cpp", 42);
  EXPECT_EQ(e.Text(), "internal\nFile: check.cpp, Line: 42");
}

TEST_F(XErrTest, FileOpenFormatsTheFileNameAsData) {
  // The name holds conversion specifiers, so it must be passed as an argument and never become
  // part of a format.
  xFileOpen e(5020, "odd%s%n name", "f.cpp", 1);
  EXPECT_EQ(e.Text(), "cannot open <odd%s%n name>");
  // The flag is read when the text is asked for, not when the error is raised.
  gDebugFlag = true;
  EXPECT_EQ(e.Text(), "cannot open <odd%s%n name>\nFile: f.cpp, Line: 1");
}

TEST_F(XErrTest, EachWatchExceptionShowsItsOwnText) {
  xWatch fromText("bad watch", "w.cpp", 1);
  xWatch fromNumber(700, "w.cpp", 2);
  EXPECT_EQ(fromText.Text(), "bad watch");
  EXPECT_EQ(fromNumber.Text(), "seven hundred");
  xWatch copy = fromText;
  EXPECT_EQ(copy.Text(), "bad watch");
  xWatch longText(std::string(300, 'w').c_str(), "w.cpp", 3);
  // The text is held in limited room: 159 of the 300 characters remain.
  EXPECT_EQ(longText.Text(), std::string(159, 'w'));

  fromText.Report();
  EXPECT_EQ(ui_.boxes.back().text, "bad watch");
  EXPECT_GT(gXErrTraceCount, 0);  // a watch report leaves the trace alone
}

TEST_F(XErrTest, LinkErrorsStartWithTheActivityText) {
  const struct {
    int mode;
    // Modes 4 and 5 map to 11045 and 11044, and 6 and 7 are crossed in the same way. Values
    // outside the range, such as 8 and -1, get the text of mode 0.
    int text;
  } cases[] = {{0, 11040}, {1, 11041}, {4, 11045}, {5, 11044}, {6, 11047}, {7, 11046}, {8, 11040}, {-1, 11040}};
  for (const auto& c : cases) EXPECT_EQ(ActivityTextId(c.mode), c.text) << c.mode;

  gStatusMode = 4;
  xTCErr e(700, "tc.cpp", 5);
  int before = gXErrTraceCount;
  e.Report();
  EXPECT_EQ(ui_.boxes.back().text, "mode45: seven hundred");
  EXPECT_EQ(gXErrTraceCount, before);
  // The same error now starts with another text, because the mode is read at each report.
  gStatusMode = 5;
  e.ReportAlt();
  EXPECT_EQ(ui_.boxes.back().text, "mode44: seven hundred");
  EXPECT_EQ(ui_.boxes.back().caption, "Other caption");
}

TEST_F(XErrTest, LinkFamilyTexts) {
  gDebugFlag = true;
  gXErrTraceCount = 0;
  xTCXmitTimeout comm("tc.cpp", 7);
  EXPECT_EQ(comm.Text(), "send timed out\nsend timed out\nFile: tc.cpp, Line: 7");
  // Without this the raise of comm would be listed as an older entry in the text of init.
  gXErrTraceCount = 0;
  xTCInit init(5044, "tc.cpp", 8);
  // The family's text comes first; the error's own message and the raise point are added only
  // under the debug flag.
  EXPECT_EQ(init.Text(), "link set-up failed\nport failed\nFile: tc.cpp, Line: 8");
  gDebugFlag = false;
  EXPECT_EQ(xTCOpen("tc.cpp", 9).Text(), "port failed");
  EXPECT_EQ(init.Text(), "link set-up failed");
}

TEST_F(XErrTest, TextsAreCutToTheBuffer) {
  xErr e(700, "x.cpp", 1);
  char small[6];
  e.FormatText(small, sizeof small);
  // Six bytes hold five characters and the terminator.
  EXPECT_STREQ(small, "seven");
}

TEST_F(XErrTest, ThrowMacroRecordsTheRaisePoint) {
  bool caught = false;
  try {
    VEK_THROW(xFileOpen, 5020, "a.c");
  } catch (const xErr& e) {
    // Caught by reference, the error keeps its derived type, so Text still fills in the file name.
    caught = true;
    EXPECT_EQ(e.msgNo(), 5020);
    // The path is spelled out from the source root, so moving the test means changing it here.
    EXPECT_STREQ(e.srcFile(), "tests/support/xerr_test.cpp");
    EXPECT_EQ(e.Text(), "cannot open <a.c>");
  }
  EXPECT_TRUE(caught);
}

TEST_F(XErrTest, MissingTextsLoadEmpty) {
  EXPECT_STREQ(LoadResString(700), "seven hundred");
  EXPECT_STREQ(LoadResString(12345), "");
  char buffer[4] = "xyz";
  // A missing text also clears the buffer, so the old xyz cannot be taken for a message.
  EXPECT_EQ(LoadResStringInto(12345, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadResStringInto(700, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "sev");
}

}  // namespace

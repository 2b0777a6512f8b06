/*
 * Checks how a set of data windows behaves around an attached debug session, using the session and
 * window area that the fixture supplies. Attaching a session is what lets windows open, and
 * detaching it closes them. After that, stops, requested runs, program output and typed keys go in
 * through the set, and the tests read the result back as text lines or from the session's
 * counters.
 */
#include "gui/shell/data_window_set.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "gui/widgets/data_windows.h"
#include "tests/gui_shell/data_window_fixture.h"

namespace {

using DataWindowSetTest = DataWindowFixture;

TEST_F(DataWindowSetTest, WindowsNeedASessionAndCloseWithIt) {
  EXPECT_EQ(windows_.showWatchWindow(), nullptr);
  windows_.attach(&session_);
  WatchWindow* watch = windows_.showWatchWindow();
  ASSERT_NE(watch, nullptr);
  // Asking again must return the window already open; the count of two subwindows below relies on
  // no second watch window being made.
  EXPECT_EQ(windows_.showWatchWindow(), watch);
  EXPECT_EQ(area_.activeSubWindow()->widget(), watch);
  ASSERT_NE(windows_.showStdioWindow(), nullptr);
  EXPECT_EQ(area_.subWindowList().size(), 2);
  windows_.attach(nullptr);
  EXPECT_EQ(windows_.watchWindow(), nullptr);
  EXPECT_EQ(windows_.stdioWindow(), nullptr);
  EXPECT_TRUE(area_.subWindowList().isEmpty());
}

TEST_F(DataWindowSetTest, WatchesShowAtEveryStopAndAfterARun) {
  session_.lists.watches = {"count"};
  windows_.attach(&session_);
  windows_.showWatchWindow();
  EXPECT_TRUE(session_.resultsAtStops);
  // Compiled at the window's opening: the board runs it before its first
  // result shows; then a run asked for.
  windows_.stopped();
  // Attaching, opening the window and the first stop together add up to a single run.
  EXPECT_EQ(session_.runs, 1);
  session_.stop = 2;
  windows_.runWatches();
  EXPECT_EQ(session_.runs, 2);
  std::vector<std::string> lines;
  ASSERT_TRUE(windows_.windowText("watch", &lines));
  // Two results of three lines each: the position is at index 1 and 4, the watch's value at 2 and
  // 5.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "Line 11, column 1");
  EXPECT_NE(lines[2].find("100 (0x0064)"), std::string::npos);
  EXPECT_EQ(lines[4], "Line 12, column 1");
  EXPECT_NE(lines[5].find("200 (0x00C8)"), std::string::npos);
}

TEST_F(DataWindowSetTest, TheFirstOutputOpensTheStdioWindowAndKeysReachTheBoard) {
  windows_.attach(&session_);
  windows_.stdio().ProgramStarted();
  EXPECT_EQ(windows_.stdioWindow(), nullptr);
  windows_.stdio().PutText("ready\r\n> ");
  StdioWindow* stdio = windows_.stdioWindow();
  ASSERT_NE(stdio, nullptr);
  QTest::keyClicks(stdio, QStringLiteral("ok"));
  // The session is told the number of keys waiting after each one typed, so two unread keys give
  // 1, then 2.
  EXPECT_EQ(session_.counts, (std::vector<int>{1, 2}));
  u8 key = 0;
  ASSERT_TRUE(windows_.stdio().GetChar(&key));
  EXPECT_EQ(key, 'o');
  std::vector<std::string> lines;
  ASSERT_TRUE(windows_.windowText("stdio", &lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"ready", ">"}));
}

TEST_F(DataWindowSetTest, TheDumpWindowFollowsTheStops) {
  windows_.attach(&session_);
  std::vector<std::string> lines;
  EXPECT_FALSE(windows_.windowText("dump", &lines));
  // Dump at 2000, physical, through the dialog.
  QTimer::singleShot(0, [] {
    // Queued before dumpAt because that call blocks in the modal dialog; this runs from the
    // dialog's own event loop.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QRadioButton*>(QStringLiteral("id109"))->click();
    dialog->findChild<QComboBox*>(QStringLiteral("id102"))->setCurrentText(QStringLiteral("2000"));
    dialog->accept();
  });
  windows_.dumpAt(nullptr);
  ASSERT_TRUE(windows_.windowText("dump", &lines));
  ASSERT_EQ(lines.size(), 8u);
  // The first and last of the eight lines, at 0x2000 and 0x2000 + 7 * 16 = 0x2070.
  for (int line : {0, 7}) {
    u8 bytes[16];
    session_.ReadPhysical(0x2000 + static_cast<u32>(line) * 16, bytes, 16);
    std::string expected = FormatDumpLineText(0x2000 + static_cast<u32>(line) * 16, bytes, 16, gDumpState);
    // The window's text comes without trailing blanks, so the formatted line is trimmed before
    // comparing.
    EXPECT_EQ(lines[static_cast<size_t>(line)], expected.erase(expected.find_last_not_of(' ') + 1));
  }
  // A stop reads the page again.
  session_.stop = 5;
  windows_.stopped();
  ASSERT_TRUE(windows_.windowText("dump", &lines));
  EXPECT_EQ(lines[0].substr(0, 6), "002000");
}

}  // namespace

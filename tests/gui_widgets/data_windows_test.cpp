/*
 * Drives the watch, stdio and dump windows through their public calls and real Qt key events, with
 * FakeSession standing in for the board. Watch values are read back from the window's text ring.
 * Typed keys go from StdioWindow to StdioChannel, which finds the terminal again through the
 * window and reports the queue's count to the session. The dump test checks the top line's address
 * after each scroll. It depends on the global gDumpState, which is set before the window is built
 * and put back at the end.
 */
#include "gui/widgets/data_windows.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "gui/datamodels/stdio_channel.h"
#include "gui/panes/text_position.h"
#include "resources/message_names.h"
#include "tests/common/test_catalogue.h"
#include "tests/gui_widgets/fake_debug_session.h"
#include "tests/gui_widgets/qt_environment.h"

namespace {

// Only trailing blanks are cut, so indentation still counts in a comparison. For a line of blanks
// find_last_not_of gives npos, npos + 1 wraps to 0, and the erase empties the line, which is then
// left out.
std::vector<std::string> RingText(CircularPaneModel& ring) {
  std::vector<std::string> lines;
  for (int i = 0; i < ring.used(); ++i) {
    std::string line = ring.GetLineText(i);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(WatchWindow, CompilesTheFilesWatchesAndKeepsEachStopsValues) {
  ScopedResourceModule texts({{kMsgSourcePosition, "Line %d, column %d"}});
  FakeSession session;
  session.lists.watches = {"count", "nothing", "total"};
  WatchWindow window(session);
  window.resize(700, 300);
  window.show();
  // The watch that does not compile stays in the list as a text.
  EXPECT_EQ(session.registered, 2);
  EXPECT_EQ(window.watches().Count(), 3);
  window.showResults();
  session.stop = 2;
  window.showResults();
  auto line = [](const char* text, const char* type, const std::string& value) {
    std::string shown = FormatWatchLine(text, type, value);
    return shown.erase(shown.find_last_not_of(' ') + 1);
  };
  const std::vector<std::string> expected = {
      "----------", "Line 11, column 1", line("count", "int", "100 (0x0064)"), line("nothing", "", "????"),
      line("total", "int", "101 (0x0065)"),
      "----------", "Line 12, column 1", line("count", "int", "200 (0x00C8)"), line("nothing", "", "????"),
      line("total", "int", "201 (0x00C9)"),
  };
  EXPECT_EQ(RingText(window.ring()), expected);
}

class StdioWindowTest : public ::testing::Test {
 protected:
  StdioWindowTest() {
    TerminalOptions options;
    options.maxRows = 50;
    options.ansiArrows = true;
    // The lambda uses channel_, which is a member declared later but already built when this
    // constructor's body runs. Until window_ is assigned, the channel's own lookup answers null.
    window_ = std::make_unique<StdioWindow>(options, [this](u8 key) {
      channel_.KeyTyped(key, [this](u8 count) { session_.SendKeyCount(count); });
    });
    PaneStyle style = window_->displayOptions();
    style.font = TestPaneFont();
    window_->applyDisplayOptions(style);
    window_->resize(640, 300);
    window_->show();
  }
  FakeSession session_;
  std::unique_ptr<StdioWindow> window_;
  StdioChannel channel_{[this](bool) { return window_ != nullptr ? &window_->terminal() : nullptr; }};
};

TEST_F(StdioWindowTest, TypedKeysReachTheQueueAndTheBoardHearsTheirCount) {
  QTest::keyClicks(window_.get(), QStringLiteral("hi"));
  QTest::keyClick(window_.get(), Qt::Key_Return);
  QTest::keyClick(window_.get(), Qt::Key_Up);
  // Up queues the three bytes ESC [ A, yet the expected counts end at 3, the count after Return.
  EXPECT_EQ(session_.counts, (std::vector<int>{1, 2, 3}));
  std::string queued;
  for (u8 key = 0; window_->terminal().keys().Pop(&key);) queued += static_cast<char>(key);
  EXPECT_EQ(queued, "hi\r\x1b[A");
  // The queue holds 80 keys; more are dropped.
  for (int i = 0; i < 90; ++i) QTest::keyClick(window_.get(), Qt::Key_X);
  EXPECT_EQ(window_->terminal().keys().Count(), KeyQueue::kCapacity);
}

TEST_F(StdioWindowTest, PaintsTheTerminalsTextInItsColours) {
  // Bright red on blue, then the window's own colours again.
  channel_.PutText("\x1b[1;31;44mAB\x1b[0m C");
  QApplication::processEvents();
  const QImage image = GrabPane(*window_);
  // Colour 1 made bright by the bold code is palette entry 1 + 8 = 9; 44 selects entry 4. Cells
  // are counted from 1 here, so the C after the blank is in column 4.
  const QColor blue = ToQColor(kTerminalPalette[4]);
  const QColor brightRed = ToQColor(kTerminalPalette[9]);
  EXPECT_EQ(CellBackground(*window_, image, 1, 1), blue);
  EXPECT_EQ(CellBackground(*window_, image, 1, 2), blue);
  EXPECT_TRUE(CellHasColour(*window_, image, 1, 1, brightRed));
  EXPECT_EQ(CellBackground(*window_, image, 1, 4), QColor(Qt::white));
  EXPECT_TRUE(CellHasColour(*window_, image, 1, 4, QColor(Qt::black)));
  EXPECT_FALSE(CellHasColour(*window_, image, 1, 4, brightRed));
  EXPECT_EQ(window_->terminal().Cells(0).substr(0, 4), "AB C");
}

TEST(DumpWindow, ScrollsByKeysAndByItsBarThroughTheAddressSpace) {
  FakeSession session;
  gDumpState = DumpState{};
  gDumpState.physical = true;
  gDumpState.address = 0x4000;
  DumpWindow window(session);
  window.resize(700, 250);
  window.show();
  window.dump().Refresh();
  auto first = [&window] { return std::string(window.dump().GetLineText(0)).substr(0, 6); };
  EXPECT_EQ(first(), "004000");
  // Row 7 is the last of eight visible rows, so Down has to scroll by one row of 16 bytes.
  // PageDown then moves 8 * 16 = 0x80, from 0x4010 to 0x4090.
  window.dump().SetCaretPosition(PackPosition(7, 0));
  QTest::keyClick(&window, Qt::Key_Down);
  EXPECT_EQ(first(), "004010");
  QTest::keyClick(&window, Qt::Key_PageDown);
  EXPECT_EQ(first(), "004090");
  QScrollBar* bar = window.verticalScrollBar();
  EXPECT_EQ(bar->maximum(), DumpPane::kPhysicalMaxPosition);
  // The bar counts rows, not bytes: 0x4090 / 16 = 0x409. At the maximum the top row is 0x0fff80,
  // and eight rows from there end exactly at 0x100000.
  EXPECT_EQ(bar->value(), 0x409);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(first(), "0040a0");
  EXPECT_EQ(bar->value(), 0x40A);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(first(), "0fff80");
  EXPECT_EQ(bar->value(), DumpPane::kPhysicalMaxPosition);
  gDumpState = DumpState{};
}

}  // namespace

#include "gui/shellmodels/progress_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui/shellmodels/wait_ms.h"
#include "platform/test_clock.h"
#include "support/xerr.h"

namespace {

// Records what the box is told; each event pass runs the step given.
class RecordingView : public ProgressBoxView {
 public:
  void Open(const std::string& caption, bool withCancel) override {
    calls.push_back("open " + caption + (withCancel ? " +cancel" : ""));
  }
  void ShowText(const std::string& text) override { shown = text; }
  void SetCaption(const std::string& caption) override { calls.push_back("caption " + caption); }
  void Close() override { calls.push_back("close"); }
  void ProcessEvents() override {
    ++passes;
    if (onEvents) onEvents();
  }
  std::vector<std::string> calls;
  std::string shown;
  int passes = 0;
  std::function<void()> onEvents;
};

class ProgressBoxTest : public testing::Test {
 protected:
  ProgressBoxTest() {
    box.SetView(&view);
    box.SetCancelHook([this] { ++linkCancels; });
  }
  RecordingView view;
  ProgressBox box;
  int linkCancels = 0;
};

// Each line replaces the last under the fixed text; without a fixed text the
// line stands alone.
TEST_F(ProgressBoxTest, ALineReplacesTheLastUnderTheFixedText) {
  box.Show(true, "Compiling", "T");
  box.AppendLine("a");
  box.AppendLine("b");
  EXPECT_EQ(box.displayed(), "T\nb");
  EXPECT_EQ(view.shown, "T\nb");
  box.Show(true, "Other", "");
  box.AppendLine("c");
  EXPECT_EQ(view.shown, "c");
  // The second Show left the open box (caption, Cancel) as it was.
  EXPECT_EQ(view.calls, std::vector<std::string>{"open Compiling +cancel"});
  box.SetCaption("Loading");
  box.Close();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"open Compiling +cancel", "caption Loading", "close"}));
  EXPECT_FALSE(box.shown());
  box.AppendLine("late");  // no box: nothing shown
  box.SetCaption("late");
  EXPECT_EQ(view.calls.size(), 3u);
}

// The cancel reaches the link at once; the operation stops with xUserCancel
// at its next pump, which closes the box. The operation still counts as
// showing the box until it closes it.
TEST_F(ProgressBoxTest, CancelStopsTheOperationAtItsNextStep) {
  box.Show(true, "Loading", "BIOS");
  int steps = 0;
  view.onEvents = [&] {
    if (steps == 3) box.Cancel();
  };
  try {
    for (; steps < 100; ++steps) {
      box.AppendLine("step " + std::to_string(steps));
      box.Pump();
    }
  } catch (const xUserCancel&) {
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(linkCancels, 2);  // at the cancel, and again as the pump throws
  EXPECT_FALSE(box.boxOpen());
  EXPECT_TRUE(box.shown());
  EXPECT_EQ(view.calls.back(), "close");
  box.Close();
  EXPECT_FALSE(box.shown());
  EXPECT_EQ(view.calls.back(), "close");
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "close"), 1);
}

// A box without Cancel is cancelled the same way (Escape, closing it); a pump
// with no box open handles nothing.
TEST_F(ProgressBoxTest, PumpWithoutABoxDoesNothing) {
  box.Pump();
  EXPECT_EQ(view.passes, 0);
  box.Cancel();
  EXPECT_EQ(linkCancels, 0);
  box.Show(false, "Project", "");
  EXPECT_EQ(view.calls.back(), "open Project");
  box.Cancel();
  box.Cancel();
  EXPECT_EQ(linkCancels, 1);
  EXPECT_THROW(box.Pump(), xUserCancel);
  EXPECT_NO_THROW(box.Pump());
  // A new Show after the cancel opens a fresh box.
  box.Show(false, "Project", "again");
  EXPECT_FALSE(box.cancelled());
  EXPECT_NO_THROW(box.Pump());
}

// A wait pumps the box until its time (rounded to the clock's tick) is up;
// the user's cancel ends it early.
TEST_F(ProgressBoxTest, AWaitPumpsUntilItsTimeAndEndsAtACancel) {
  TestClock clock(1000, 55);
  view.onEvents = [&] { clock.Advance(5); };
  box.Show(true, "Waiting", "");
  WaitMs(30, box);
  EXPECT_EQ(clock.now(), 1055);
  EXPECT_EQ(view.passes, 11);
  WaitMs(20, box);  // rounds to nothing
  EXPECT_EQ(view.passes, 11);
  view.onEvents = [&] {
    clock.Advance(5);
    if (clock.now() >= 1100) box.Cancel();
  };
  EXPECT_THROW(WaitMs(1000, box), xUserCancel);
  EXPECT_EQ(clock.now(), 1100);
}

}  // namespace

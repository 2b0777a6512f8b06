#include "gui/shell/qt_link_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <thread>

namespace {

// A task posted from another thread runs in the event loop and ends the wait
// at once; a wait with nothing posted ends at its deadline; a discarded
// owner's queued tasks never run.
TEST(QtLinkHost, PostedTasksEndTheWait) {
  QtLinkHost host;
  const int owner = 0;
  bool ran = false;
  std::thread poster([&] { host.Post(&owner, [&] { ran = true; }); });
  poster.join();
  const i64 start = host.NowMs();
  host.Pump(start + 5000);
  EXPECT_TRUE(ran);
  EXPECT_LT(host.NowMs() - start, 4000);

  const i64 before = host.NowMs();
  host.Pump(before + 60);
  EXPECT_GE(host.NowMs() - before, 50);

  bool dropped = true;
  host.Post(&owner, [&] { dropped = false; });
  host.Discard(&owner);
  host.Pump(host.NowMs() + 30);
  EXPECT_TRUE(dropped);
}

// A task that ran inside a nested wait ends the outer wait too; a quit ends
// every wait and keeps them ending.
TEST(QtLinkHost, NestedWaitsAndQuit) {
  QtLinkHost host;
  const int owner = 0;
  int inner = 0;
  host.Post(&owner, [&] {
    host.Post(&owner, [&] { ++inner; });
    host.Pump(host.NowMs() + 5000);
  });
  const i64 start = host.NowMs();
  host.Pump(start + 5000);
  EXPECT_EQ(inner, 1);
  EXPECT_LT(host.NowMs() - start, 4000);

  QTimer::singleShot(10, [&] { host.RequestQuit(); });
  const i64 waited = host.NowMs();
  host.Pump(waited + 5000);
  EXPECT_TRUE(host.QuitRequested());
  EXPECT_LT(host.NowMs() - waited, 4000);
}

}  // namespace

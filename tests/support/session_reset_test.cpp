// The session reset registry: order by layer and the lives a reset reaches;
// the scope guard that gives a variable back on every way out.
#include "support/session_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scoped_value.h"

namespace {

// A function-local static is built on first use, so a callback can record its name whatever order
// the static objects were set up in.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Registered out of layer order, as translation units may run.
VEK_SESSION_RESET const SessionReset kTop(ResetRank::kDebug, StateLife::kCompile, "test/top",
                                          [] { Calls().push_back("top"); });
// The platform layer is reset first although this entry is declared after the debug one.
VEK_SESSION_RESET const SessionReset kBottom(ResetRank::kPlatform, StateLife::kRun, "test/bottom",
                                             [] { Calls().push_back("bottom"); });
VEK_SESSION_RESET const SessionReset kMiddle(ResetRank::kInput, StateLife::kBuild, "test/middle",
                                             [] { Calls().push_back("middle"); });

TEST(SessionReset, RunsByLayerAndReachesOnlyTheShorterLives) {
  struct Case {
    StateLife life;
    std::vector<std::string> want;
  } cases[] = {
      {StateLife::kCompile, {"top"}},
      {StateLife::kBuild, {"middle", "top"}},
      {StateLife::kRun, {"bottom", "middle", "top"}},
  };
  // A reset reaches its own life and the shorter ones: kBuild runs the build and compile entries
  // and leaves the run entry alone.
  for (const Case& c : cases) {
    Calls().clear();
    ResetCompileSession(c.life);
    EXPECT_EQ(Calls(), c.want);
  }
  Calls().clear();
  // Without an argument the reset goes as far as kRun does.
  ResetCompileSession();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"bottom", "middle", "top"}));
}

TEST(SessionReset, ListsTheRegistrationsInTheirOrder) {
  std::vector<std::string> order = SessionResetOrder();
  auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  // A name that is not listed gets the position order.size(). Once the last name is known to be
  // present, the strict comparisons below also prove the presence of the names before it.
  ASSERT_LT(at("test/top/compile"), static_cast<long>(order.size()));
  EXPECT_LT(at("test/bottom/run"), at("support/addr24/run"));
  EXPECT_LT(at("support/addr24/run"), at("test/middle/build"));
  EXPECT_LT(at("test/middle/build"), at("test/top/compile"));
}

TEST(ScopedValue, GivesTheValueBackOnEveryWayOut) {
  int flag = 7;
  {
    ScopedValue guard(flag, 1);
    EXPECT_EQ(flag, 1);
  }
  EXPECT_EQ(flag, 7);
  std::string name = "main.c";
  try {
    // The guard must be destroyed during unwinding, before the handler is entered, for the old
    // name to be back after the try block.
    ScopedValue guard(name, "bios.c");
    EXPECT_EQ(name, "bios.c");
    throw std::runtime_error("report");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(name, "main.c");
}

}  // namespace

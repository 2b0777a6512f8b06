// The desktop program's debugger through the fault relay on a serial line
// (the board on a pseudo-terminal, the desktop on the relay's): a frame the
// board sends at a stop (its report, or the registers that say where it
// stopped) lost, sent twice or held back past the link's time-out, and a
// request about the watches likewise. The desktop's script sees every stop
// where an undisturbed session sees it and every watch's own value, or the
// session ends with the link's numbered error; never the line the program
// left.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "isa/cpu_kind.h"
#include "link/packets.h"
#include "platform/resource_module.h"
#include "resources/message_names.h"
#include "tests/board/board_line.h"
#include "tests/board/board_peer.h"
#include "tests/board/board_target.h"
#include "tests/board/debug_session_program.h"
#include "tests/board/fault_relay.h"
#include "tests/board/stage_run.h"
#include "tests/platform/temp_dir.h"

namespace {


// Every stop on another line than the one before it: the start, the
// breakpoint, into the call, the breakpoint again from there, and over it.
constexpr char kScript[] = R"(open prog.c
command Compile/Compile
expect-stop prog.c:9
break prog.c:11
command Run/Run (Checked)
wait-stop
expect-stop prog.c:11
command Run/Source Trace Into
expect-stop prog.c:4
command Run/Run (Checked)
wait-stop
expect-stop prog.c:11
command Run/Source Step Over
expect-stop prog.c:10
command Inspect/Register Window
print-window registers
command Run/Stop Debugging
quit
)";

struct DesktopSession {
  StageRun run;
  bool spoilt = false;
  std::vector<std::pair<u8, u8>> kinds;  // of the frames to the desktop
  std::vector<std::pair<u8, u8>> kindsToBoard;
};

// The desktop in dir running script on program, its serial device or TCP
// address the relay's end of a relay to the board on the target's line; on
// the Z180 with the Quendle switch off. meanwhile runs beside the desktop, given the relay and whether the
// desktop has ended; it may end the relay.
using Meanwhile = std::function<void(std::unique_ptr<FaultRelay>&, const std::atomic<bool>&)>;
DesktopSession RelayedDesktop(const Target& target, RunningBoard& board, RelayPlan plan, const TempDir& dir,
                              const std::string& program = kDebugSessionProgram, const std::string& script = kScript,
                              const Meanwhile& meanwhile = {}) {
  const bool serial = target.line == Line::kPty;
  std::unique_ptr<FaultRelay> relay = serial ? FaultRelay::OverPty(board.server().PtyPath(), plan)
                                             : FaultRelay::OverTcp(board.server().TcpPort(), plan);
  EXPECT_NE(relay, nullptr);
  DesktopSession s;
  if (relay == nullptr) return s;
  std::filesystem::remove_all(dir / "work");
  std::filesystem::create_directories(dir / "work/settings");
  WriteBytes(dir / "work/prog.c", program);
  WriteBytes(dir / "work/script.vks",
             std::string(target.cpu == CpuKind::Z180 ? "command Options/Assume Quendle CPU\n" : "") + script);
  const std::string comm = "[Software\\Ternwick\\VEK\\Quendle\\7.25P\\Quillon Communications]\n";
  if (serial) {
    // A pseudo-terminal has no DSR line to verify.
    WriteBytes(dir / "work/settings/default.vkp", "[COMM]\nVerify DSR=0\n");
    WriteBytes(dir / "work/settings/vek.reg", comm + "\"Serial Device\"=\"" + relay->LoaderEnd() + "\"\n");
  } else {
    // The answer time the serial line has by default (over TCP the default is
    // longer: a sweep would not end in time).
    const std::string& end = relay->LoaderEnd();
    WriteBytes(dir / "work/settings/default.vkp",
               "[COMM]\nuse TCP=1\nNet Address=" + end.substr(0, end.find(':')) + "\nTCP Port=" +
                   end.substr(end.find(':') + 1) + "\nEthernet Response Timeout=" +
                   std::to_string(TimeoutMs(target.line)) + "\n");
    WriteBytes(dir / "work/settings/vek.reg", comm);
  }
  std::atomic<bool> ended{false};
  std::thread beside;
  if (meanwhile) beside = std::thread([&] { meanwhile(relay, ended); });
  s.run = RunChild({ProgramDirectory() + "vek", "--platform", "offscreen", "--settings",
                    dir / "work/settings/vek.reg", "--script", "script.vks"},
                   dir / "work", "");
  ended = true;
  if (beside.joinable()) beside.join();
  if (relay == nullptr) return s;
  s.spoilt = relay->Spoilt();
  s.kinds = relay->Kinds(RelayDirection::kToLoader);
  s.kindsToBoard = relay->Kinds(RelayDirection::kToBoard);
  return s;
}

// The board of the test's line and processor, and the folder its desktop
// sessions run in.
class DesktopUnderFaults : public ::testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(ProgramDirectory() + "vek")) GTEST_SKIP() << "the desktop program is not built";
    board_ = std::make_unique<RunningBoard>(BoardOn(GetParam()));
  }
  DesktopSession Relayed(RelayPlan plan, const std::string& script = kScript,
                         const std::string& program = kDebugSessionProgram, const Meanwhile& meanwhile = {}) {
    return RelayedDesktop(GetParam(), *board_, plan, dir_, program, script, meanwhile);
  }
  // How long a delayed frame is held back on the test's line.
  int delayMs() const { return DelayMs(GetParam().line); }
  // The session through a relay that spoils nothing.
  DesktopSession Undisturbed(const std::string& script) {
    return Relayed(RelayPlan{RelayFault::kDrop, RelayDirection::kToLoader, 0}, script);
  }

  TempDir dir_;
  std::unique_ptr<RunningBoard> board_;
};

// What a spoilt session may show: what the undisturbed one shows (status 0),
// or a line that fails naming the link's numbered error (status 1); never a
// stop where the undisturbed session has none.
struct SpoiltOutcomes {
  int well = 0;
  int failed = 0;
};
void ExpectTheSameOrANumberedError(const DesktopSession& s, const DesktopSession& clean, const std::string& what,
                                   SpoiltOutcomes& outcomes) {
  static const std::regex numbered(": the link failed: error [0-9]+: ");
  std::printf("%s: status %d\n", what.c_str(), s.run.status);
  EXPECT_EQ(s.run.err.find("the program stopped at"), std::string::npos) << what << "\n" << s.run.err;
  if (s.run.status == 0) {
    ++outcomes.well;
    EXPECT_EQ(s.run.out, clean.run.out) << what << "\n" << s.run.err;
  } else {
    ++outcomes.failed;
    EXPECT_EQ(s.run.status, 1) << what << "\n" << s.run.out << s.run.err;
    EXPECT_TRUE(std::regex_search(s.run.err, numbered)) << what << "\n" << s.run.err;
  }
}

// The frame a plan spoils, named by its place among the undisturbed
// session's frames of its direction (kinds) and by its kind.
std::string FrameName(const RelayPlan& plan, const std::vector<std::pair<u8, u8>>& kinds) {
  int k = plan.frame;
  if (plan.kind) {
    int ofKind = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == *plan.kind && ++ofKind == plan.frame) k = static_cast<int>(i) + 1;
    }
  }
  const auto [type, subtype] = kinds[static_cast<std::size_t>(k - 1)];
  return std::string(RelayFaultName(plan.fault)) + " frame " + std::to_string(k) + " of " +
         std::to_string(kinds.size()) + (plan.direction == RelayDirection::kToBoard ? " to the board (" : " to the desktop (") +
         std::to_string(type) + "," + std::to_string(subtype) + ")";
}

TEST_P(DesktopUnderFaults, ShowsTheRightStopOrTheLinksError) {
  const DesktopSession clean = Undisturbed(kScript);
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  // The frames the board sends at a stop: the start's answer, the registers
  // and the stop report; each of them lost, and those of the first stop
  // after a run (the breakpoint's) also sent twice and held back.
  std::vector<RelayPlan> plans;
  int firstRun = 0;
  for (std::size_t i = 0; i < clean.kinds.size(); ++i) {
    const auto [type, subtype] = clean.kinds[i];
    if (type != kDebugPacket) continue;
    const int k = static_cast<int>(i) + 1;
    if (subtype == kDbgRun && firstRun == 0) firstRun = k;
    if (subtype != kDbgStart && subtype != kDbgReadRegisters && subtype != kDbgStopped) continue;
    plans.push_back(PlanForKindOf(RelayFault::kDrop, RelayDirection::kToLoader, clean.kinds, k));
    if (firstRun != 0 && k <= firstRun + 4 && subtype != kDbgStart) {
      plans.push_back(PlanForKindOf(RelayFault::kDouble, RelayDirection::kToLoader, clean.kinds, k));
      plans.push_back(PlanForKindOf(RelayFault::kDelay, RelayDirection::kToLoader, clean.kinds, k, delayMs()));
    }
  }
  ASSERT_GT(firstRun, 0);
  // A wrong stop fails an expect-stop with where the program stopped.
  SpoiltOutcomes outcomes;
  for (const RelayPlan& plan : plans) {
    const DesktopSession s = Relayed(plan);
    const std::string what = FrameName(plan, clean.kinds);
    EXPECT_TRUE(s.spoilt) << what;
    ExpectTheSameOrANumberedError(s, clean, what, outcomes);
  }
  std::printf("desktop: %zu sessions spoilt: %d ended well, %d failed\n", plans.size(), outcomes.well,
              outcomes.failed);
  // A lost, doubled or late frame on a serial line is mended by asking again.
  EXPECT_GT(outcomes.well, 0);
}

// Watches added, evaluated once and deleted in the watch window at two
// stops of the breakpoint in the loop.
constexpr char kWatchScript[] = R"(open prog.c
command Compile/Compile
expect-stop prog.c:9
break prog.c:11
command Run/Run (Checked)
wait-stop
expect-stop prog.c:11
watch i
watch j
evaluate i + 10
print-window watch
command Run/Run (Checked)
wait-stop
expect-stop prog.c:11
print-window watch
watch-delete
watch i + j
print-window watch
command Run/Stop Debugging
quit
)";

// Each run and step request held back on its way to the board until the
// next frame (the poll the link sends when the answer is late) has passed
// it: the board takes the request once, and every stop is where an
// undisturbed session has it, with the watches' values it has there (a run
// taken twice stops at the same breakpoint a loop pass later); or the
// session ends with the link's numbered error.
TEST_P(DesktopUnderFaults, OvertakenRunAndStepRequestsRunOnce) {
  SpoiltOutcomes outcomes;
  int sessions = 0;
  for (const char* script : {kScript, kWatchScript}) {
    const DesktopSession clean = Undisturbed(script);
    ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
    for (std::size_t i = 0; i < clean.kindsToBoard.size(); ++i) {
      const auto [type, subtype] = clean.kindsToBoard[i];
      if (type != kDebugPacket || (subtype != kDbgRun && subtype != kDbgSingleStep)) continue;
      const RelayPlan plan = PlanForKindOf(RelayFault::kReorder, RelayDirection::kToBoard, clean.kindsToBoard,
                                           static_cast<int>(i) + 1, delayMs());
      const DesktopSession s = Relayed(plan, script);
      const std::string what = FrameName(plan, clean.kindsToBoard);
      EXPECT_TRUE(s.spoilt) << what;
      ExpectTheSameOrANumberedError(s, clean, what, outcomes);
      ++sessions;
    }
  }
  // Two runs and two steps, and two runs with watches.
  EXPECT_EQ(sessions, 6);
  EXPECT_GT(outcomes.well, 0);
}

// A request that adds or deletes a watch, or asks for the watches' run,
// lost, sent twice or held back on its way to the board: the board may hold
// a watch twice or miss one, which the rows of its results show; the
// watches are registered again and the window shows every watch's own value
// as an undisturbed session does (never another watch's). Over TCP, which
// loses nothing, a lost or late answer may instead end the session with the
// link's numbered error.
TEST_P(DesktopUnderFaults, WatchRequestsKeepEveryWatchsOwnValue) {
  const DesktopSession clean = Undisturbed(kWatchScript);
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  ASSERT_NE(clean.run.out.find("i + 10"), std::string::npos) << clean.run.out;
  // Every request that adds or deletes a watch sent twice; the first one
  // that adds, and the first run of the watches, also lost and held back.
  std::vector<RelayPlan> plans;
  bool firstAdd = true;
  bool firstRun = true;
  for (std::size_t i = 0; i < clean.kindsToBoard.size(); ++i) {
    const auto [type, subtype] = clean.kindsToBoard[i];
    if (type != kDebugPacket) continue;
    const int k = static_cast<int>(i) + 1;
    const bool first = (subtype == kDbgAddWatch && std::exchange(firstAdd, false)) ||
                       (subtype == kDbgEvaluateWatches && std::exchange(firstRun, false));
    if (subtype == kDbgAddWatch || subtype == kDbgDeleteWatch) {
      plans.push_back(PlanForKindOf(RelayFault::kDouble, RelayDirection::kToBoard, clean.kindsToBoard, k));
    }
    if (first) {
      plans.push_back(PlanForKindOf(RelayFault::kDrop, RelayDirection::kToBoard, clean.kindsToBoard, k));
      plans.push_back(PlanForKindOf(RelayFault::kDelay, RelayDirection::kToBoard, clean.kindsToBoard, k, delayMs()));
    }
  }
  ASSERT_GE(plans.size(), 8u);
  SpoiltOutcomes outcomes;
  for (const RelayPlan& plan : plans) {
    const DesktopSession s = Relayed(plan, kWatchScript);
    const std::string what = FrameName(plan, clean.kindsToBoard);
    EXPECT_TRUE(s.spoilt) << what;
    if (GetParam().line == Line::kPty) {
      EXPECT_EQ(s.run.status, 0) << what << "\n" << s.run.err;
    }
    ExpectTheSameOrANumberedError(s, clean, what, outcomes);
  }
  // A doubled request is recognised on either line.
  EXPECT_GT(outcomes.well, 0);
}

// A sample of the sweep below, at the frames it found faults at: the
// results and registers the board sends at the second stop (the window
// must not keep the first stop's values), and the answers to the last
// requests that add and delete a watch (a link that ends there must end the
// session, not leave the desktop waiting). Each session shows what the
// undisturbed one shows, or a line fails with the link's numbered error.
TEST_P(DesktopUnderFaults, SpoiltWatchFramesAtTheSecondStopGiveTheSameWindowsOrANumberedError) {
  const DesktopSession clean = Undisturbed(kWatchScript);
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  const auto& kinds = clean.kinds;
  const auto last = [&](u8 subtype, std::size_t before) {
    for (std::size_t i = before; i-- > 0;) {
      if (kinds[i] == std::pair<u8, u8>{kDebugPacket, subtype}) return static_cast<int>(i) + 1;
    }
    return 0;
  };
  const int secondStop = last(kDbgStopped, kinds.size());
  const int results = last(kDbgWatchResults, static_cast<std::size_t>(secondStop));
  const int registers = last(kDbgReadRegisters, static_cast<std::size_t>(secondStop));
  const int added = last(kDbgAddWatch, kinds.size());
  const int deleted = last(kDbgDeleteWatch, kinds.size());
  ASSERT_GT(registers, 0);
  ASSERT_GT(results, registers);
  ASSERT_GT(deleted, secondStop);
  ASSERT_GT(added, deleted);
  const std::pair<RelayFault, int> spoils[] = {{RelayFault::kDrop, results},    {RelayFault::kCorrupt, results},
                                               {RelayFault::kDrop, registers},  {RelayFault::kCorrupt, added},
                                               {RelayFault::kDrop, deleted},    {RelayFault::kCorrupt, deleted}};
  SpoiltOutcomes outcomes;
  for (const auto& [fault, k] : spoils) {
    const RelayPlan plan = PlanForKindOf(fault, RelayDirection::kToLoader, kinds, k, delayMs());
    const DesktopSession s = Relayed(plan, kWatchScript);
    const std::string what = FrameName(plan, kinds);
    EXPECT_TRUE(s.spoilt) << what;
    ExpectTheSameOrANumberedError(s, clean, what, outcomes);
  }
  // A lost frame on a serial line is mended by asking again.
  EXPECT_GT(outcomes.well, 0);
}

// Frames of the watch session spoilt in turn, in each direction, from a few
// before its first debug frame (the download before it is the loads' sweep):
// the frames a sweep takes, by default one fault at each in turn, every
// fault with VEK_FAULT_EVERY_KIND=1. Each session shows what the
// undisturbed one shows, or a line fails with the link's numbered error.
// Run by hand, as part of scripts/debug_fault_sweep.sh.
TEST_P(DesktopUnderFaults, SpoiltFramesGiveTheSameWindowsOrANumberedError) {
  const DesktopSession clean = Undisturbed(kWatchScript);
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  const RelayFault faults[] = {RelayFault::kDrop, RelayFault::kDouble, RelayFault::kDelay, RelayFault::kCorrupt,
                               RelayFault::kReorder};
  const bool everyFault = EveryFaultAtEachFrame();
  SpoiltOutcomes outcomes;
  std::size_t turn = 0;
  for (RelayDirection direction : {RelayDirection::kToBoard, RelayDirection::kToLoader}) {
    const auto& kinds = direction == RelayDirection::kToBoard ? clean.kindsToBoard : clean.kinds;
    const auto firstDebug = std::find_if(kinds.begin(), kinds.end(), [](const std::pair<u8, u8>& kind) {
      return kind.first == kDebugPacket;
    });
    ASSERT_NE(firstDebug, kinds.end());
    const int count = static_cast<int>(kinds.size());
    for (int k : FramesToSpoil(static_cast<int>(firstDebug - kinds.begin()) + 1 - 4, count)) {
      ++turn;
      for (std::size_t f = 0; f < std::size(faults); ++f) {
        if (!everyFault && f != turn % std::size(faults)) continue;
        const RelayFault fault = faults[f];
        const RelayPlan plan = PlanForKindOf(fault, direction, kinds, k, delayMs());
        const DesktopSession s = Relayed(plan, kWatchScript);
        if (!s.spoilt) continue;
        ExpectTheSameOrANumberedError(s, clean, FrameName(plan, kinds), outcomes);
      }
    }
  }
  std::printf("desktop sweep: %d sessions spoilt: %d ended well, %d failed\n", outcomes.well + outcomes.failed,
              outcomes.well, outcomes.failed);
  EXPECT_GT(outcomes.well, 0);
}

// The line goes (the relay ends) while wait-stop waits for a program that
// runs without end: the line fails naming the link's failure with its
// number, a link that went away (the board closed it, or the communication
// failed), never a fault of the line's settings.
TEST_P(DesktopUnderFaults, ALostLineIsNamedWithItsNumber) {
  const DesktopSession s = Relayed(
      RelayPlan{RelayFault::kDrop, RelayDirection::kToLoader, 0},
      "open prog.c\ncommand Compile/Compile\ncommand Run/Run (Checked)\nwait-stop 30\n",
      "main()\n{\n   int i;\n   for (i = 0; ; i++) ;\n}\n",
      [](std::unique_ptr<FaultRelay>& relay, const std::atomic<bool>& ended) {
        // Once the board took the run.
        const std::pair<u8, u8> run{kDebugPacket, kDbgRun};
        while (!ended) {
          const std::vector<std::pair<u8, u8>> kinds = relay->Kinds(RelayDirection::kToLoader);
          if (std::find(kinds.begin(), kinds.end(), run) != kinds.end()) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        relay.reset();
      });
  EXPECT_EQ(s.run.status, 1) << s.run.out << s.run.err;
  EXPECT_TRUE(std::regex_search(
      s.run.err, std::regex("script.vks:[0-9]+: wait-stop 30: no program is being debugged: the link failed: "
                            "error (" + std::to_string(kMsgLinkFailed) + "|" + std::to_string(kMsgBoardClosedLink) +
                            "): ")))
      << s.run.err;
}

std::string CpuName(const ::testing::TestParamInfo<Target>& info) {
  return info.param.cpu == CpuKind::Quendle ? "Quendle" : "Z180";
}
INSTANTIATE_TEST_SUITE_P(Pty, DesktopUnderFaults,
                         ::testing::Values(Target{Line::kPty, CpuKind::Quendle}, Target{Line::kPty, CpuKind::Z180}),
                         CpuName);
// Over TCP: run by hand, as part of scripts/debug_fault_sweep.sh.
INSTANTIATE_TEST_SUITE_P(Tcp, DesktopUnderFaults,
                         ::testing::Values(Target{Line::kTcp, CpuKind::Quendle}, Target{Line::kTcp, CpuKind::Z180}),
                         CpuName);

}  // namespace

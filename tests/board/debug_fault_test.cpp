// `vekstage debug` when the link fails under it: a board that goes away while
// the session waits for a stop ends the session at once with the link's
// numbered error on standard error and status 6; and through a relay that
// drops, doubles, delays or damages the K-th frame of the session in one
// direction, over a pseudo-terminal and over TCP, on both processors, every
// session shows exactly the transcript of an undisturbed one with status 0,
// or ends with its numbered link error and status 6 in bounded time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "isa/cpu_kind.h"
#include "link/packets.h"
#include "resources/message_names.h"
#include "tests/board/board_line.h"
#include "tests/board/board_peer.h"
#include "tests/board/board_target.h"
#include "tests/board/debug_session_program.h"
#include "tests/board/fault_relay.h"
#include "tests/board/stage_run.h"
#include "tests/platform/temp_dir.h"

namespace {

class KilledBoard : public ::testing::TestWithParam<Target> {};

// The program runs without end; the board goes while wait-stop waits.
TEST_P(KilledBoard, DuringWaitStopIsTheLinksNumberedErrorAtOnce) {
  TempDir dir;
  WriteBytes(dir / "spin.c", "main()\n{\n   int i;\n   for (i = 0; ; i++) ;\n}\n");
  WriteBytes(dir / "script.txt", "run\nwait-stop\nregs\n");
  auto board = std::make_unique<RunningBoard>(BoardOn(GetParam()));
  std::vector<std::string> args = LineArgs(GetParam(), *board);
  args.insert(args.end(), {"--script", dir / "script.txt", dir / "spin.c"});
  const StageRun run = RunStage("debug", args, "", false, [&](const std::string& out) {
    if (board != nullptr && out.find("> run\n") != std::string::npos) {
      // The wait for the stop has begun.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      board.reset();
    }
  });
  EXPECT_EQ(board, nullptr) << run.out << run.err;
  EXPECT_EQ(run.status, 6) << run.out << run.err;
  EXPECT_EQ(run.err.find("did not stop"), std::string::npos) << run.err;
  const std::string expected = GetParam().line == Line::kTcp
                                   ? "vekstage debug: error " + std::to_string(kMsgBoardClosedLink) + ": "
                                   : "vekstage debug: error ";
  EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  // Nothing after the failure: the session ended there.
  EXPECT_EQ(run.out.find("> regs"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Lines, KilledBoard,
                         ::testing::Values(Target{Line::kPty, CpuKind::Quendle}, Target{Line::kPty, CpuKind::Z180},
                                           Target{Line::kTcp, CpuKind::Quendle}, Target{Line::kTcp, CpuKind::Z180}),
                         Name);

// A session that stops at a breakpoint, reads a watch, runs to the next stop,
// steps, and shows the registers, the stack (memory) and the code at the PC.
constexpr char kScript[] = "break prog.c:11\nrun\nwait-stop\nwatch i\nrun\nwait-stop\ninto\nregs\nstack\n";

// The link's time-out in these sessions (serial: with 10 resends) and how
// long a delayed frame is held: past one time-out, so that its request goes
// again and its answer comes late.
int TimeoutMs(Line line) { return line == Line::kPty ? 100 : 1000; }
int DelayMs(Line line) { return TimeoutMs(line) * 3 / 2; }
// What a failing session may take beyond an undisturbed one: a stop wait
// (10 s), a request's time-outs, and room for a loaded machine.
constexpr i64 kFailureAllowanceMs = 10000 + 1100 + 8000;

struct Session {
  StageRun run;
  i64 ms = 0;
  bool spoilt = false;
  int counted[2] = {0, 0};
  int beforeScript[2] = {0, 0};  // frames before the first script line ended
  std::vector<std::pair<u8, u8>> kinds;  // of the frames to the tool
  std::vector<std::pair<u8, u8>> kindsToBoard;
};

Session RelayedSession(const Target& t, RunningBoard& board, RelayPlan plan, const std::string& dir) {
  std::unique_ptr<FaultRelay> relay = t.line == Line::kPty ? FaultRelay::OverPty(board.server().PtyPath(), plan)
                                                           : FaultRelay::OverTcp(board.server().TcpPort(), plan);
  EXPECT_NE(relay, nullptr);
  Session s;
  if (relay == nullptr) return s;
  std::vector<std::string> args = {"--cpu", t.cpu == CpuKind::Quendle ? "quendle" : "z180",
                                   t.line == Line::kPty ? "--serial" : "--tcp", relay->LoaderEnd(),
                                   "--timeout", std::to_string(TimeoutMs(t.line)),
                                   "--script", dir + "/script.txt", dir + "/prog.c"};
  bool first = true;
  const auto start = std::chrono::steady_clock::now();
  s.run = RunStage("debug", args, "", false, [&](const std::string&) {
    if (!first) return;
    first = false;
    s.beforeScript[0] = relay->Counted(RelayDirection::kToBoard);
    s.beforeScript[1] = relay->Counted(RelayDirection::kToLoader);
  });
  s.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  s.spoilt = relay->Spoilt();
  s.counted[0] = relay->Counted(RelayDirection::kToBoard);
  s.counted[1] = relay->Counted(RelayDirection::kToLoader);
  s.kinds = relay->Kinds(RelayDirection::kToLoader);
  s.kindsToBoard = relay->Kinds(RelayDirection::kToBoard);
  return s;
}

// The session's program and script in a fresh folder, and a board to run
// them on; each Run goes through a relay of its own with the plan given.
class RelayedSessions {
 public:
  explicit RelayedSessions(const Target& target) : target_(target), board_(BoardOn(target)) {
    WriteBytes(dir_ / "prog.c", kDebugSessionProgram);
    WriteBytes(dir_ / "script.txt", kScript);
  }
  Session Run(RelayPlan plan) { return RelayedSession(target_, board_, plan, dir_ / ""); }

 private:
  Target target_;
  TempDir dir_;
  RunningBoard board_;
};

// One frame the board sends at a stop, lost: the registers it sends before
// its report (the stop was shown at the line before), the report itself (the
// session waited in vain), or the watch results it sends with it (the watch
// showed the value of the stop before). The session shows what an
// undisturbed one shows.
class LostStopFrame : public ::testing::TestWithParam<Target> {};

TEST_P(LostStopFrame, IsAskedForAgain) {
  const Target& target = GetParam();
  RelayedSessions sessions(target);
  const Session clean = sessions.Run(RelayPlan{RelayFault::kDrop, RelayDirection::kToLoader, 0});
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  const struct {
    u8 subtype;
    int nth;  // which of them after the script's first line (from 1)
    const char* what;
  } cases[] = {{kDbgReadRegisters, 1, "the registers of the breakpoint's stop"},
               {kDbgStopped, 1, "the breakpoint's stop report"},
               {kDbgWatchResults, 2, "the watch results of the second stop"}};
  for (const auto& c : cases) {
    int k = 0;
    for (int i = clean.beforeScript[1], seen = 0; i < static_cast<int>(clean.kinds.size()); ++i) {
      const auto [type, subtype] = clean.kinds[static_cast<std::size_t>(i)];
      if (type == kDebugPacket && subtype == c.subtype && ++seen == c.nth) {
        k = i + 1;
        break;
      }
    }
    ASSERT_GT(k, 0) << c.what;
    const Session lost = sessions.Run(RelayPlan{RelayFault::kDrop, RelayDirection::kToLoader, k});
    EXPECT_TRUE(lost.spoilt) << c.what;
    EXPECT_EQ(lost.run.status, 0) << c.what << "\n" << lost.run.out << lost.run.err;
    EXPECT_EQ(lost.run.out, clean.run.out) << c.what << "\n" << lost.run.err;
  }
}

// The step request doubled on its way: the board steps twice, and the stop
// the session would show is not the one of the step asked for. The session
// ends with the numbered error that says so.
TEST_P(LostStopFrame, ADoubledStepIsNamed) {
  const Target& target = GetParam();
  RelayedSessions sessions(target);
  const Session clean = sessions.Run(RelayPlan{RelayFault::kDouble, RelayDirection::kToBoard, 0});
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  int k = 0;
  for (std::size_t i = 0; i < clean.kindsToBoard.size(); ++i) {
    if (clean.kindsToBoard[i] == std::pair<u8, u8>{kDebugPacket, kDbgSingleStep}) k = static_cast<int>(i) + 1;
  }
  ASSERT_GT(k, 0);
  const Session doubled = sessions.Run(RelayPlan{RelayFault::kDouble, RelayDirection::kToBoard, k});
  EXPECT_TRUE(doubled.spoilt);
  EXPECT_EQ(doubled.run.status, 6) << doubled.run.out << doubled.run.err;
  EXPECT_NE(doubled.run.err.find("vekstage debug: error " + std::to_string(kMsgBoardWentTwice) + ": "),
            std::string::npos)
      << doubled.run.err;
}

INSTANTIATE_TEST_SUITE_P(Lines, LostStopFrame,
                         ::testing::Values(Target{Line::kPty, CpuKind::Quendle}, Target{Line::kTcp, CpuKind::Z180}),
                         Name);

using FaultCase = std::tuple<Target, RelayFault>;

std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  return Name(::testing::TestParamInfo<Target>(std::get<0>(info.param), info.index)) + "_" +
         RelayFaultName(std::get<1>(info.param));
}

// K from the frames of the script (from a few before its first line ended,
// which hold the start's stop): every fifth, and the last two; every one
// with VEK_FAULT_EVERY_FRAME=1 (a sweep run by hand: hundreds of sessions).
std::set<int> FramesToSpoil(int from, int count) {
  const char* every = std::getenv("VEK_FAULT_EVERY_FRAME");
  const int stride = every != nullptr && every == std::string("1") ? 1 : 5;
  std::set<int> frames;
  for (int k = std::max(1, from); k <= count; k += stride) frames.insert(k);
  for (int k = std::max(1, count - 1); k <= count; ++k) frames.insert(k);
  return frames;
}

class DebugUnderFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DebugUnderFaults, NoSpoiltFrameEndsInAWrongTranscript) {
  const Target& target = std::get<0>(GetParam());
  const RelayFault fault = std::get<1>(GetParam());
  RelayedSessions sessions(target);

  const Session clean = sessions.Run(RelayPlan{fault, RelayDirection::kToBoard, 0});
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  // The transcript holds every kind of answer the sweep spoils.
  for (const char* line : {"prog.c:11:7\n", "1 (0x0001)", "prog.c:4:4\n", "PC  "}) {
    ASSERT_NE(clean.run.out.find(line), std::string::npos) << line << " in\n" << clean.run.out;
  }
  const std::regex numbered("vekstage debug: error [0-9]+: ");
  int succeeded = 0;
  int failed = 0;
  int wrong = 0;
  for (RelayDirection direction : {RelayDirection::kToBoard, RelayDirection::kToLoader}) {
    const int d = static_cast<int>(direction);
    const int count = clean.counted[d];
    for (int k : FramesToSpoil(clean.beforeScript[d] - 4, count)) {
      const Session s = sessions.Run(RelayPlan{fault, direction, k, DelayMs(target.line)});
      if (!s.spoilt) continue;  // a session that took another path
      const std::string what = std::string(RelayFaultName(fault)) +
                               (direction == RelayDirection::kToBoard ? " to the board" : " to the tool") +
                               ", frame " + std::to_string(k) + " of " + std::to_string(count);
      std::printf("%s: status %d in %lld ms\n", what.c_str(), s.run.status, static_cast<long long>(s.ms));
      if (s.run.status == 0) {
        ++succeeded;
        if (s.run.out != clean.run.out) ++wrong;
        EXPECT_EQ(s.run.out, clean.run.out) << what << "\n" << s.run.err;
      } else {
        ++failed;
        EXPECT_EQ(s.run.status, 6) << what << "\n" << s.run.out << s.run.err;
        EXPECT_TRUE(std::regex_search(s.run.err, numbered)) << what << "\n" << s.run.err;
        EXPECT_LE(s.ms, clean.ms + kFailureAllowanceMs) << what;
      }
    }
  }
  std::printf("debug %s: %d sessions spoilt: %d ended well (%d with a wrong transcript), %d failed; undisturbed "
              "%lld ms\n",
              RelayFaultName(fault), succeeded + failed, succeeded, wrong, failed, static_cast<long long>(clean.ms));
  EXPECT_GT(succeeded + failed, 0);
  // Lost, doubled and late frames on a serial line are mended by asking again.
  if (target.line == Line::kPty && fault != RelayFault::kCorrupt) {
    EXPECT_GT(succeeded, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DebugUnderFaults,
    ::testing::Combine(::testing::Values(Target{Line::kPty, CpuKind::Quendle}, Target{Line::kPty, CpuKind::Z180},
                                         Target{Line::kTcp, CpuKind::Quendle}, Target{Line::kTcp, CpuKind::Z180}),
                       ::testing::Values(RelayFault::kDrop, RelayFault::kDouble, RelayFault::kDelay,
                                         RelayFault::kCorrupt)),
    FaultCaseName);

}  // namespace

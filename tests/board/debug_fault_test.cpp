// `vekstage debug` when the link fails under it: a board that goes away while
// the session waits for a stop ends the session at once with the link's
// numbered error on standard error and status 6; and through a relay that
// drops, doubles, delays, damages or lets the next frame overtake the K-th
// frame of the session in one direction, over a pseudo-terminal and over
// TCP, on both processors, every session shows exactly the transcript of an
// undisturbed one with status 0, or ends with its numbered link error and
// status 6 in bounded time.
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
  // Named as a link that went away on either line: the board closed it, or
  // the communication failed (never a fault of the line's settings).
  const std::string closed = "vekstage debug: error " + std::to_string(kMsgBoardClosedLink) + ": ";
  const std::string failed = "vekstage debug: error " + std::to_string(kMsgLinkFailed) + ": ";
  const bool named = run.err.find(closed) != std::string::npos ||
                     (GetParam().line == Line::kPty && run.err.find(failed) != std::string::npos);
  EXPECT_TRUE(named) << run.err;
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
  explicit RelayedSessions(const Target& target, const char* program = kDebugSessionProgram,
                           const char* script = kScript)
      : target_(target), board_(BoardOn(target)) {
    WriteBytes(dir_ / "prog.c", program);
    WriteBytes(dir_ / "script.txt", script);
  }
  Session Run(RelayPlan plan) { return RelayedSession(target_, board_, plan, dir_ / ""); }

 private:
  Target target_;
  TempDir dir_;
  RunningBoard board_;
};

// Two transcripts are the same but for where the program's output lines
// stand among the others: output is shown as it arrives, which a late or
// resent answer moves (the lines themselves and their order are the same).
bool SameTranscript(const std::string& a, const std::string& b) {
  auto split = [](const std::string& text) {
    std::pair<std::vector<std::string>, std::vector<std::string>> parts;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      (line.rfind("stdio", 0) == 0 ? parts.second : parts.first).push_back(std::move(line));
      at = end + 1;
    }
    return parts;
  };
  return split(a) == split(b);
}

// Where a frame of the kind stands among the frames of a direction, from 1:
// the nth of the kind at or after frame from; 0 when there is none.
int NthOfKind(const std::vector<std::pair<u8, u8>>& kinds, std::pair<u8, u8> kind, int from, int nth = 1) {
  for (int i = std::max(from, 0), seen = 0; i < static_cast<int>(kinds.size()); ++i) {
    if (kinds[static_cast<std::size_t>(i)] == kind && ++seen == nth) return i + 1;
  }
  return 0;
}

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
    const Session lost = sessions.Run(PlanForKindOf(RelayFault::kDrop, RelayDirection::kToLoader, clean.kinds, k));
    EXPECT_TRUE(lost.spoilt) << c.what;
    EXPECT_EQ(lost.run.status, 0) << c.what << "\n" << lost.run.out << lost.run.err;
    EXPECT_EQ(lost.run.out, clean.run.out) << c.what << "\n" << lost.run.err;
  }
}

// The step request doubled on its way: the copy carries the stop count the
// first one was sent at, which the board has left by then, so it steps once
// and the session shows what an undisturbed one shows.
TEST_P(LostStopFrame, ADoubledStepIsTakenOnce) {
  const Target& target = GetParam();
  RelayedSessions sessions(target);
  const Session clean = sessions.Run(RelayPlan{RelayFault::kDouble, RelayDirection::kToBoard, 0});
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  int k = 0;
  for (std::size_t i = 0; i < clean.kindsToBoard.size(); ++i) {
    if (clean.kindsToBoard[i] == std::pair<u8, u8>{kDebugPacket, kDbgSingleStep}) k = static_cast<int>(i) + 1;
  }
  ASSERT_GT(k, 0);
  const Session doubled =
      sessions.Run(PlanForKindOf(RelayFault::kDouble, RelayDirection::kToBoard, clean.kindsToBoard, k));
  EXPECT_TRUE(doubled.spoilt);
  EXPECT_EQ(doubled.run.status, 0) << doubled.run.out << doubled.run.err;
  EXPECT_TRUE(SameTranscript(doubled.run.out, clean.run.out)) << doubled.run.out << "\nundisturbed:\n"
                                                               << clean.run.out;
}

INSTANTIATE_TEST_SUITE_P(Lines, LostStopFrame,
                         ::testing::Values(Target{Line::kPty, CpuKind::Quendle}, Target{Line::kTcp, CpuKind::Z180}),
                         Name);

// How a spoilt session ended: with the undisturbed transcript and status 0,
// with a numbered link error and status 6 in bounded time, or otherwise
// (a wrong transcript, a failure without a number, or too late).
enum class Outcome { kSame, kNumbered, kWrong };

// How a spoilt session ended, for a failure's message.
std::string Ending(const Session& s, const Session& clean) {
  return "status " + std::to_string(s.run.status) + " in " + std::to_string(s.ms) + " ms (undisturbed: " +
         std::to_string(clean.ms) + " ms)\n";
}

Outcome Judge(const Session& s, const Session& clean) {
  static const std::regex numbered("vekstage debug: error [0-9]+: ");
  if (s.run.status == 0) return SameTranscript(s.run.out, clean.run.out) ? Outcome::kSame : Outcome::kWrong;
  const bool named = s.run.status == 6 && std::regex_search(s.run.err, numbered);
  return named && s.ms <= clean.ms + kFailureAllowanceMs ? Outcome::kNumbered : Outcome::kWrong;
}

std::string Describe(const RelayPlan& plan, int count) {
  return std::string(RelayFaultName(plan.fault)) +
         (plan.direction == RelayDirection::kToBoard ? " to the board" : " to the tool") + ", frame " +
         std::to_string(plan.frame) + " of " + std::to_string(count);
}

// Sessions of every command of the stage tool's script language.
class AllCommands : public ::testing::TestWithParam<Target> {
 public:
  AllCommands() : sessions_(GetParam(), kAllCommandsProgram, kAllCommandsScript) {}
  // The undisturbed session; its transcript holds what the script asks for.
  const Session& Clean() {
    if (!clean_) {
      clean_ = std::make_unique<Session>(sessions_.Run(RelayPlan{RelayFault::kDrop, RelayDirection::kToBoard, 0}));
      for (const char* line : {"prog.c:12:7\n", "prog.c:5:4\n", "prog.c:14:4\n", "prog.c:17:", "stdio: 4\n",
                               "stdio: x\n", "PC  ", "> reset\n"}) {
        EXPECT_NE(clean_->run.out.find(line), std::string::npos) << line << " in\n" << clean_->run.out;
      }
    }
    return *clean_;
  }
  // The frame that came K-th in the undisturbed session, found by its kind.
  Session Spoil(RelayFault fault, RelayDirection direction, int frame) {
    const Session& clean = Clean();
    const auto& kinds = direction == RelayDirection::kToBoard ? clean.kindsToBoard : clean.kinds;
    return sessions_.Run(PlanForKindOf(fault, direction, kinds, frame, DelayMs(GetParam().line)));
  }

 private:
  RelayedSessions sessions_;
  std::unique_ptr<Session> clean_;
};

// Each step request doubled on its way. The board takes the second copy as
// a step of its own (also the one over the line that prints, whose stop it
// holds until the output is taken), or finds the program stepping still and
// drops it: the session shows the undisturbed transcript, or ends naming
// the step taken twice (5197), never with a stop a statement ahead.
TEST_P(AllCommands, EveryDoubledStepIsTakenOnceOrNamed) {
  const Session& clean = Clean();
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  const std::string twice = "vekstage debug: error " + std::to_string(kMsgBoardWentTwice) + ": ";
  int steps = 0;
  for (int n = 1;; ++n) {
    const int k = NthOfKind(clean.kindsToBoard, {kDebugPacket, kDbgSingleStep}, 0, n);
    if (k == 0) break;
    ++steps;
    const Session s = Spoil(RelayFault::kDouble, RelayDirection::kToBoard, k);
    const std::string what = "step " + std::to_string(n) + " doubled";
    EXPECT_TRUE(s.spoilt) << what;
    if (s.run.status == 0) {
      EXPECT_TRUE(SameTranscript(s.run.out, clean.run.out)) << what << "\n" << s.run.out << "\nundisturbed:\n"
                                                           << clean.run.out;
    } else {
      EXPECT_EQ(s.run.status, 6) << what << "\n" << s.run.err;
      EXPECT_NE(s.run.err.find(twice), std::string::npos) << what << "\n" << s.run.err;
    }
  }
  EXPECT_EQ(steps, 6);
}

// One frame of an exchange spoilt, and the session judged: on a serial line
// (which asks again) the undisturbed transcript; over TCP that or a
// numbered error; never another transcript with status 0.
struct ExchangeFault {
  RelayFault fault;
  RelayDirection direction;
  int frame;
};

int ExpectEachFaultTakenOnce(AllCommands& test, const Session& clean, const std::string& name,
                             std::initializer_list<ExchangeFault> cases) {
  const bool serial = test.GetParam().line == Line::kPty;
  int sessions = 0;
  for (const ExchangeFault& c : cases) {
    const Session s = test.Spoil(c.fault, c.direction, c.frame);
    const std::string what =
        name + ": " +
        Describe(RelayPlan{c.fault, c.direction, c.frame}, s.counted[c.direction == RelayDirection::kToBoard ? 0 : 1]);
    if (!s.spoilt) continue;
    ++sessions;
    const Outcome outcome = Judge(s, clean);
    if (serial) {
      EXPECT_EQ(outcome, Outcome::kSame) << what << "\n" << Ending(s, clean) << s.run.out << s.run.err;
    } else {
      EXPECT_NE(outcome, Outcome::kWrong) << what << "\n" << Ending(s, clean) << s.run.out << s.run.err;
    }
  }
  return sessions;
}

// Each watch the session adds, its request lost, doubled or late, or its
// answer lost or late. A board that holds a watch twice, or misses one,
// shows it in the rows of its watch results, and the watches are
// registered again: never another watch's value.
TEST_P(AllCommands, WatchRegistrationsSurviveEveryFault) {
  const Session& clean = Clean();
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  int sessions = 0;
  for (int n = 1; n <= 2; ++n) {
    const int request = NthOfKind(clean.kindsToBoard, {kDebugPacket, kDbgAddWatch}, 0, n);
    const int answer = NthOfKind(clean.kinds, {kDebugPacket, kDbgAddWatch}, 0, n);
    ASSERT_GT(request, 0) << n;
    ASSERT_GT(answer, 0) << n;
    sessions += ExpectEachFaultTakenOnce(*this, clean, "watch " + std::to_string(n),
                                         {{RelayFault::kDouble, RelayDirection::kToBoard, request},
                                          {RelayFault::kDrop, RelayDirection::kToBoard, request},
                                          {RelayFault::kDelay, RelayDirection::kToBoard, request},
                                          {RelayFault::kDrop, RelayDirection::kToLoader, answer},
                                          {RelayFault::kDelay, RelayDirection::kToLoader, answer}});
  }
  EXPECT_GE(sessions, 8);
}

// The board's ask for a typed key, or the key sent back, lost, doubled or
// late: the program reads the key once (a lost key was asked for again in
// vain, the program waited for it to the end).
TEST_P(AllCommands, TypedKeysReachTheProgramOnce) {
  const Session& clean = Clean();
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  const int ask = NthOfKind(clean.kinds, {kDebugPacket, kDbgStdin}, 0);
  const int key = NthOfKind(clean.kindsToBoard, {kDebugPacket, kDbgStdin}, 0);
  ASSERT_GT(ask, 0);
  ASSERT_GT(key, 0);
  const int sessions = ExpectEachFaultTakenOnce(*this, clean, "typed key",
                                                {{RelayFault::kDrop, RelayDirection::kToBoard, key},
                                                 {RelayFault::kDouble, RelayDirection::kToBoard, key},
                                                 {RelayFault::kDelay, RelayDirection::kToBoard, key},
                                                 {RelayFault::kDrop, RelayDirection::kToLoader, ask},
                                                 {RelayFault::kDouble, RelayDirection::kToLoader, ask},
                                                 {RelayFault::kDelay, RelayDirection::kToLoader, ask}});
  EXPECT_GE(sessions, 5);
}

// The first frame of every kind in each direction from the script's start,
// lost, doubled, late or damaged (the faults taken in turn, one a kind;
// every fault with VEK_FAULT_EVERY_KIND=1): every request kind the debugger
// sends and every kind of frame the board sends back. Each session shows
// the undisturbed transcript with status 0 or ends with a numbered link
// error.
TEST_P(AllCommands, TheFirstFrameOfEveryKindUnderAFault) {
  const Session& clean = Clean();
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  int sessions = 0;
  for (RelayDirection direction : {RelayDirection::kToBoard, RelayDirection::kToLoader}) {
    const int d = static_cast<int>(direction);
    const std::vector<std::pair<u8, u8>>& kinds = d == 0 ? clean.kindsToBoard : clean.kinds;
    std::set<std::pair<u8, u8>> seen;
    const RelayFault faults[] = {RelayFault::kDrop, RelayFault::kDouble, RelayFault::kDelay, RelayFault::kCorrupt};
    const bool all = EveryFaultAtEachFrame();
    for (int i = clean.beforeScript[d]; i < static_cast<int>(kinds.size()); ++i) {
      if (!seen.insert(kinds[static_cast<std::size_t>(i)]).second) continue;
      const std::size_t turn = (seen.size() + static_cast<std::size_t>(d)) % std::size(faults);
      for (std::size_t f = 0; f < std::size(faults); ++f) {
        if (!all && f != turn) continue;
        const RelayFault fault = faults[f];
        const Session s = Spoil(fault, direction, i + 1);
        if (!s.spoilt) continue;
        ++sessions;
        const auto [type, subtype] = kinds[static_cast<std::size_t>(i)];
        EXPECT_NE(Judge(s, clean), Outcome::kWrong)
            << Describe(RelayPlan{fault, direction, i + 1}, clean.counted[d]) << " (" << int{type} << ","
            << int{subtype} << ")\n" << Ending(s, clean) << s.run.out << s.run.err;
      }
    }
  }
  std::printf("every kind: %d sessions\n", sessions);
  EXPECT_GT(sessions, 15);
}

// The first request of every kind from the script's start held back until
// the next frame to the board has passed it: the poll the link sends when a
// run's or a step's answer did not come in time, the request sent again, or
// the next request. Each request reaches the board's work once: each session
// shows the undisturbed transcript with status 0 or ends with a numbered
// link error (5197 where the board may have taken a request twice). (Every
// frame of either direction overtaken: the by-hand sweep.)
TEST_P(AllCommands, EveryKindOvertakenByTheNextFrame) {
  const Session& clean = Clean();
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  int sessions = 0;
  int same = 0;
  for (RelayDirection direction : {RelayDirection::kToBoard}) {
    const int d = static_cast<int>(direction);
    const std::vector<std::pair<u8, u8>>& kinds = d == 0 ? clean.kindsToBoard : clean.kinds;
    std::set<std::pair<u8, u8>> seen;
    for (int i = clean.beforeScript[d]; i < static_cast<int>(kinds.size()); ++i) {
      if (!seen.insert(kinds[static_cast<std::size_t>(i)]).second) continue;
      const Session s = Spoil(RelayFault::kReorder, direction, i + 1);
      if (!s.spoilt) continue;
      ++sessions;
      const Outcome outcome = Judge(s, clean);
      same += outcome == Outcome::kSame ? 1 : 0;
      const auto [type, subtype] = kinds[static_cast<std::size_t>(i)];
      EXPECT_NE(outcome, Outcome::kWrong)
          << Describe(RelayPlan{RelayFault::kReorder, direction, i + 1}, clean.counted[d]) << " (" << int{type}
          << "," << int{subtype} << ")\n" << Ending(s, clean) << s.run.out << s.run.err;
    }
  }
  std::printf("overtaken: %d sessions, %d with the undisturbed transcript\n", sessions, same);
  EXPECT_GE(sessions, 10);
  EXPECT_GT(same, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, AllCommands,
                         ::testing::Values(Target{Line::kPty, CpuKind::Quendle}, Target{Line::kPty, CpuKind::Z180},
                                           Target{Line::kTcp, CpuKind::Quendle}, Target{Line::kTcp, CpuKind::Z180}),
                         Name);

using FaultCase = std::tuple<Target, RelayFault>;

std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  return Name(::testing::TestParamInfo<Target>(std::get<0>(info.param), info.index)) + "_" +
         RelayFaultName(std::get<1>(info.param));
}

class DebugUnderFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DebugUnderFaults, NoSpoiltFrameEndsInAWrongTranscript) {
  const Target& target = std::get<0>(GetParam());
  const RelayFault fault = std::get<1>(GetParam());
  RelayedSessions sessions(target, kAllCommandsProgram, kAllCommandsScript);

  const Session clean = sessions.Run(RelayPlan{fault, RelayDirection::kToBoard, 0});
  ASSERT_EQ(clean.run.status, 0) << clean.run.out << clean.run.err;
  // The transcript holds every kind of answer the sweep spoils.
  for (const char* line : {"prog.c:12:7\n", "1 (0x0001)", "prog.c:5:4\n", "PC  ", "stdio: x\n", "> reset\n"}) {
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
      const auto& kinds = direction == RelayDirection::kToBoard ? clean.kindsToBoard : clean.kinds;
      const auto kind = k <= static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(k - 1)]
                                                             : std::pair<u8, u8>{0xFF, 0xFF};
      const std::string what = std::string(RelayFaultName(fault)) +
                               (direction == RelayDirection::kToBoard ? " to the board" : " to the tool") +
                               ", frame " + std::to_string(k) + " of " + std::to_string(count) + " (" +
                               std::to_string(kind.first) + "," + std::to_string(kind.second) + ")";
      std::printf("%s: status %d in %lld ms\n", what.c_str(), s.run.status, static_cast<long long>(s.ms));
      if (s.run.status == 0) {
        ++succeeded;
        if (!SameTranscript(s.run.out, clean.run.out)) ++wrong;
        EXPECT_TRUE(SameTranscript(s.run.out, clean.run.out)) << what << "\n" << s.run.out << s.run.err;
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
                                         RelayFault::kCorrupt, RelayFault::kReorder)),
    FaultCaseName);

}  // namespace

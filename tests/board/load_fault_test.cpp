// `vekstage load` through a relay that drops, doubles, delays or damages the
// K-th frame in one direction, over a pseudo-terminal and over TCP, on both
// processors: for many K a load either ends with status 0 and exactly the
// output of an undisturbed run, or fails with its numbered link error in
// bounded time; a frame only late or doubled never makes the image read back
// different (the board held the right bytes).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "sim/board_server.h"
#include "tests/board/board_line.h"
#include "tests/board/board_peer.h"
#include "tests/board/board_target.h"
#include "tests/board/fault_relay.h"
#include "tests/board/stage_run.h"
#include "tests/platform/temp_dir.h"

namespace {

// Output in many packets, equal lines and empty lines among them.
constexpr char kProgram[] = R"(main()
{
   int i;
   for (i = 0; i < 4; i++) printf("row %d\n", i);
   for (i = 0; i < 3; i++) printf("same\n");
   printf("\n");
   printf("\n");
   printf("end\n");
}
)";

// The link's time-out over TCP in these loads (serial keeps its 100 ms with
// 10 resends).
constexpr int kTcpTimeoutMs = 1000;
// What a failing load may take beyond an undisturbed one: the stop it waits
// for (5 s at least), one request's time-outs, and room for a loaded machine.
constexpr i64 kFailureAllowanceMs = 5000 + 1100 + 8000;

struct Load {
  StageRun run;
  i64 ms = 0;
  bool spoilt = false;
  int counted[2] = {0, 0};
  std::vector<i64> times[2];  // when each frame came by
};

using FaultCase = std::tuple<Target, RelayFault>;

std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  const std::string fault = RelayFaultName(std::get<1>(info.param));
  return Name(::testing::TestParamInfo<Target>(std::get<0>(info.param), info.index)) + "_" + fault;
}

// A load of the source through a relay that carries out the plan.
Load RelayedLoad(const Target& t, RunningBoard& board, RelayPlan plan, const std::string& source) {
  std::unique_ptr<FaultRelay> relay = t.line == Line::kPty ? FaultRelay::OverPty(board.server().PtyPath(), plan)
                                                           : FaultRelay::OverTcp(board.server().TcpPort(), plan);
  EXPECT_NE(relay, nullptr);
  Load load;
  if (relay == nullptr) return load;
  std::vector<std::string> args = {"--cpu", t.cpu == CpuKind::Quendle ? "quendle" : "z180"};
  if (t.line == Line::kPty) {
    args.insert(args.end(), {"--serial", relay->LoaderEnd()});
  } else {
    args.insert(args.end(), {"--tcp", relay->LoaderEnd(), "--timeout", std::to_string(kTcpTimeoutMs)});
  }
  args.push_back(source);
  const auto start = std::chrono::steady_clock::now();
  load.run = RunStage("load", args, "");
  load.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  load.spoilt = relay->Spoilt();
  load.counted[0] = relay->Counted(RelayDirection::kToBoard);
  load.counted[1] = relay->Counted(RelayDirection::kToLoader);
  load.times[0] = relay->Times(RelayDirection::kToBoard);
  load.times[1] = relay->Times(RelayDirection::kToLoader);
  return load;
}

// K (from 1) of the first frame of the longest run of frames that came each
// within a few ms of the one before: requests that go back to back, as the
// writes of a download do once the compiler has what they carry.
int FirstOfLongestBurst(const std::vector<i64>& times, int* length) {
  constexpr i64 kBurstGapMs = 20;
  int best = 1, bestLength = 0;
  for (std::size_t start = 0; start < times.size();) {
    std::size_t end = start + 1;
    while (end < times.size() && times[end] - times[end - 1] <= kBurstGapMs) ++end;
    if (static_cast<int>(end - start) > bestLength) {
      best = static_cast<int>(start) + 1;
      bestLength = static_cast<int>(end - start);
    }
    start = end;
  }
  *length = bestLength;
  return best;
}

class LoadUnderFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  Load Run(RunningBoard& board, RelayPlan plan) { return RelayedLoad(std::get<0>(GetParam()), board, plan, source_); }
  void SetUp() override {
    source_ = dir_ / "rows.c";
    WriteBytes(source_, kProgram);
  }

  TempDir dir_;
  std::string source_;
};

// K from the first frames (the bring-up), the middle (the download), and
// every one of the last frames (the run, its output and its end); every K
// with VEK_FAULT_EVERY_FRAME=1 (a sweep run by hand: hundreds of loads).
std::set<int> FramesToSpoil(int count) {
  std::set<int> frames{1, count / 2};
  if (const char* every = std::getenv("VEK_FAULT_EVERY_FRAME"); every != nullptr && every == std::string("1")) {
    for (int k = 2; k < count; ++k) frames.insert(k);
  }
  for (int k = std::max(1, count - 7); k <= count; ++k) frames.insert(k);
  return frames;
}

TEST_P(LoadUnderFaults, NoSpoiltFrameEndsInAWrongSuccess) {
  const Target& target = std::get<0>(GetParam());
  const RelayFault fault = std::get<1>(GetParam());
  RunningBoard board(BoardOn(target));

  const Load clean = Run(board, RelayPlan{RelayFault::kDrop, RelayDirection::kToBoard, 0});
  ASSERT_EQ(clean.run.status, 0) << clean.run.err;
  ASSERT_EQ(clean.run.out, "row 0\nrow 1\nrow 2\nrow 3\nsame\nsame\nsame\n\n\nend\n");
  const std::regex numbered("vekstage load: error [0-9]+: ");
  int succeeded = 0;
  int failed = 0;
  int wrong = 0;
  i64 longestSuccess = 0;
  i64 longestFailure = 0;
  for (RelayDirection direction : {RelayDirection::kToBoard, RelayDirection::kToLoader}) {
    const int count = clean.counted[static_cast<int>(direction)];
    for (int k : FramesToSpoil(count)) {
      // A late frame comes after one and a half time-outs: its request went
      // again meanwhile.
      const int delayMs = (target.line == Line::kPty ? 100 : kTcpTimeoutMs) * 3 / 2;
      const Load load = Run(board, RelayPlan{fault, direction, k, delayMs});
      const std::string what = std::string(RelayFaultName(fault)) +
                               (direction == RelayDirection::kToBoard ? " to the board" : " to the loader") +
                               ", frame " + std::to_string(k) + " of " + std::to_string(count);
      if (!load.spoilt) continue;  // a run that took another path
      std::string last = load.run.err.substr(load.run.err.rfind('\n', load.run.err.size() - 2) + 1);
      std::printf("%s: status %d in %lld ms %s", what.c_str(), load.run.status, static_cast<long long>(load.ms),
                  load.run.status == 0 ? "\n" : last.c_str());
      if (load.run.status == 0) {
        ++succeeded;
        longestSuccess = std::max(longestSuccess, load.ms);
        if (load.run.out != clean.run.out) ++wrong;
        EXPECT_EQ(load.run.out, clean.run.out) << what << "\n" << load.run.err;
      } else {
        ++failed;
        longestFailure = std::max(longestFailure, load.ms);
        EXPECT_EQ(load.run.status, 6) << what << "\n" << load.run.err;
        EXPECT_TRUE(std::regex_search(load.run.err, numbered)) << what << "\n" << load.run.err;
        EXPECT_LE(load.ms, clean.ms + kFailureAllowanceMs) << what;
        if (fault == RelayFault::kDelay || fault == RelayFault::kDouble) {
          EXPECT_EQ(load.run.err.find("error " + std::to_string(kMsgImageReadsBackDifferent) + ":"),
                    std::string::npos)
              << what << "\n" << load.run.err;
        }
      }
    }
  }
  std::printf("%s: %d loads spoilt: %d ended well (%d with wrong output), %d failed; undisturbed %lld ms, "
              "longest success %lld ms, longest failure %lld ms\n",
              RelayFaultName(fault), succeeded + failed, succeeded, wrong, failed, static_cast<long long>(clean.ms),
              static_cast<long long>(longestSuccess), static_cast<long long>(longestFailure));
  // Spoilt frames were met, and lost or doubled ones are mended by resends
  // and repeats too (the output's among them).
  EXPECT_GT(succeeded + failed, 0);
  if (fault != RelayFault::kCorrupt) {
    EXPECT_GT(succeeded, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LoadUnderFaults,
    ::testing::Combine(::testing::Values(Target{Line::kPty, CpuKind::Quendle}, Target{Line::kPty, CpuKind::Z180},
                                         Target{Line::kTcp, CpuKind::Quendle}, Target{Line::kTcp, CpuKind::Z180}),
                       ::testing::Values(RelayFault::kDrop, RelayFault::kDouble, RelayFault::kCorrupt,
                                         RelayFault::kDelay)),
    FaultCaseName);

}  // namespace

namespace {

// One frame lost on a serial line among the writes of the download (at the
// start of the longest run of requests that go back to back), to the board or
// to the loader: the load ends as an undisturbed one does, in at most twice
// its time.
class LostSerialFrame : public ::testing::TestWithParam<CpuKind> {};

TEST_P(LostSerialFrame, CostsAResendNotTheRestOfTheDownload) {
  const Target target{Line::kPty, GetParam()};
  TempDir dir;
  const std::string source = dir / "rows.c";
  WriteBytes(source, kProgram);
  RunningBoard board(BoardOn(target));
  const Load clean = RelayedLoad(target, board, RelayPlan{RelayFault::kDrop, RelayDirection::kToBoard, 0}, source);
  ASSERT_EQ(clean.run.status, 0) << clean.run.err;
  for (RelayDirection direction : {RelayDirection::kToBoard, RelayDirection::kToLoader}) {
    const char* way = direction == RelayDirection::kToBoard ? "to the board" : "to the loader";
    int burst = 0;
    const int k = FirstOfLongestBurst(clean.times[static_cast<int>(direction)], &burst);
    EXPECT_GT(burst, 4) << way;
    const Load lost = RelayedLoad(target, board, RelayPlan{RelayFault::kDrop, direction, k}, source);
    std::printf("frame %d %s lost (a run of %d): %lld ms, undisturbed %lld ms\n", k, way, burst,
                static_cast<long long>(lost.ms), static_cast<long long>(clean.ms));
    EXPECT_TRUE(lost.spoilt) << way;
    EXPECT_EQ(lost.run.status, 0) << way << "\n" << lost.run.err;
    EXPECT_EQ(lost.run.out, clean.run.out) << way;
    EXPECT_LE(lost.ms, 2 * clean.ms) << way;
  }
}

INSTANTIATE_TEST_SUITE_P(Processors, LostSerialFrame, ::testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(info.param == CpuKind::Quendle ? "Quendle" : "Z180");
                         });

}  // namespace

namespace {

// A frame damaged on its way to the loader over TCP ends the load at once with
// the error of a damaged answer: the cold loader's (the pilot header's answer,
// the third frame after the challenge and its command's answer) or any other.
TEST(DamagedTcpFrame, EndsTheLoadAtOnceWithItsError) {
  const Target target{Line::kTcp, CpuKind::Quendle};
  TempDir dir;
  const std::string source = dir / "rows.c";
  WriteBytes(source, kProgram);
  RunningBoard board(BoardOn(target));
  const Load clean = RelayedLoad(target, board, RelayPlan{RelayFault::kCorrupt, RelayDirection::kToLoader, 0}, source);
  ASSERT_EQ(clean.run.status, 0) << clean.run.err;
  const struct {
    int frame;
    int message;
  } cases[] = {{3, kMsgColdLoaderAnswerDamaged}, {clean.counted[1] / 2, kMsgBadFrameWhileWaiting}};
  for (const auto& c : cases) {
    const Load load = RelayedLoad(target, board, RelayPlan{RelayFault::kCorrupt, RelayDirection::kToLoader, c.frame},
                                  source);
    EXPECT_TRUE(load.spoilt) << c.frame;
    EXPECT_EQ(load.run.status, 6) << c.frame << "\n" << load.run.err;
    EXPECT_NE(load.run.err.find("vekstage load: error " + std::to_string(c.message) + ": "), std::string::npos)
        << c.frame << "\n" << load.run.err;
    // Not after a time-out of the link: sooner than an undisturbed load ends.
    EXPECT_LT(load.ms, clean.ms + kTcpTimeoutMs) << c.frame;
  }
}

}  // namespace

// `vekstage load` through a relay that drops, doubles or damages the K-th frame
// in one direction, over a pseudo-terminal and over TCP, on both processors:
// for many K a load either ends with status 0 and exactly the output of an
// undisturbed run, or fails with its numbered link error in bounded time.
#include <chrono>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "isa/cpu_kind.h"
#include "sim/board_server.h"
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
};

using FaultCase = std::tuple<Target, RelayFault>;

std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  const std::string fault = RelayFaultName(std::get<1>(info.param));
  return Name(::testing::TestParamInfo<Target>(std::get<0>(info.param), info.index)) + "_" + fault;
}

class LoadUnderFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  Load Run(RunningBoard& board, RelayPlan plan) {
    const Target& t = std::get<0>(GetParam());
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
    args.push_back(source_);
    const auto start = std::chrono::steady_clock::now();
    load.run = RunStage("load", args, "");
    load.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    load.spoilt = relay->Spoilt();
    load.counted[0] = relay->Counted(RelayDirection::kToBoard);
    load.counted[1] = relay->Counted(RelayDirection::kToLoader);
    return load;
  }
  void SetUp() override {
    source_ = dir_ / "rows.c";
    WriteBytes(source_, kProgram);
  }

  TempDir dir_;
  std::string source_;
};

// K from the first frames (the bring-up), the middle (the download), and
// every one of the last frames (the run, its output and its end).
std::set<int> FramesToSpoil(int count) {
  std::set<int> frames{1, count / 2};
  for (int k = std::max(1, count - 7); k <= count; ++k) frames.insert(k);
  return frames;
}

TEST_P(LoadUnderFaults, NoSpoiltFrameEndsInAWrongSuccess) {
  const Target& target = std::get<0>(GetParam());
  const RelayFault fault = std::get<1>(GetParam());
  BoardServerOptions options;
  options.board.cpu = target.cpu;
  options.pty = target.line == Line::kPty;
  if (!options.pty) options.tcpPort = 0;
  RunningBoard board(options);

  const Load clean = Run(board, RelayPlan{RelayFault::kDrop, RelayDirection::kToBoard, 0});
  ASSERT_EQ(clean.run.status, 0) << clean.run.err;
  ASSERT_EQ(clean.run.out, "row 0\nrow 1\nrow 2\nrow 3\nsame\nsame\nsame\n\n\nend\n");
  const std::regex numbered("vekstage load: error [0-9]+: ");
  int succeeded = 0;
  int failed = 0;
  for (RelayDirection direction : {RelayDirection::kToBoard, RelayDirection::kToLoader}) {
    const int count = clean.counted[static_cast<int>(direction)];
    for (int k : FramesToSpoil(count)) {
      const Load load = Run(board, RelayPlan{fault, direction, k});
      const std::string what = std::string(RelayFaultName(fault)) +
                               (direction == RelayDirection::kToBoard ? " to the board" : " to the loader") +
                               ", frame " + std::to_string(k) + " of " + std::to_string(count);
      if (!load.spoilt) continue;  // a run that took another path
      std::string last = load.run.err.substr(load.run.err.rfind('\n', load.run.err.size() - 2) + 1);
      std::printf("%s: status %d in %lld ms %s", what.c_str(), load.run.status, static_cast<long long>(load.ms),
                  load.run.status == 0 ? "\n" : last.c_str());
      if (load.run.status == 0) {
        ++succeeded;
        EXPECT_EQ(load.run.out, clean.run.out) << what << "\n" << load.run.err;
      } else {
        ++failed;
        EXPECT_EQ(load.run.status, 6) << what << "\n" << load.run.err;
        EXPECT_TRUE(std::regex_search(load.run.err, numbered)) << what << "\n" << load.run.err;
        EXPECT_LE(load.ms, clean.ms + kFailureAllowanceMs) << what;
      }
    }
  }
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
                       ::testing::Values(RelayFault::kDrop, RelayFault::kDouble, RelayFault::kCorrupt)),
    FaultCaseName);

}  // namespace

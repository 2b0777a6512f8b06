// Whatever a peer sent the board before, the next ordinary `vekstage load`
// over TCP prints exactly the output of a load onto an undisturbed board, or
// fails with a numbered link error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "isa/cpu_kind.h"
#include "link/packets.h"
#include "tests/board/board_peer.h"
#include "tests/board/random_frame_peer.h"
#include "tests/board/stage_run.h"
#include "tests/platform/temp_dir.h"

namespace {

// Output in several packets, two of them equal.
constexpr char kProgram[] = R"(main()
{
   int i;
   for (i = 0; i < 3; i++) printf("line %d\n", i);
   printf("same\n");
   printf("same\n");
}
)";

constexpr int kPeerLimitMs = 20000;

class HostilePeer : public ::testing::TestWithParam<CpuKind> {
 protected:
  void SetUp() override {
    source_ = dir_ / "prog.c";
    WriteBytes(source_, kProgram);
    options_.board.cpu = GetParam();
    options_.tcpPort = 0;
  }
  StageRun Load(RunningBoard& board) {
    return RunStage("load", {"--cpu", GetParam() == CpuKind::Quendle ? "quendle" : "z180", "--tcp",
                             "127.0.0.1:" + std::to_string(board.server().TcpPort()), source_},
                    "");
  }
  // A load after the frames: the undisturbed output, or a numbered error.
  void ExpectCleanLoad(RunningBoard& board, const std::string& undisturbed, const std::string& what) {
    ExpectClean(Load(board), undisturbed, what);
  }
  void ExpectClean(const StageRun& run, const std::string& undisturbed, const std::string& what) {
    if (run.status == 0) {
      EXPECT_EQ(run.out, undisturbed) << what << "\n" << run.err;
    } else {
      EXPECT_EQ(run.status, 6) << what << "\n" << run.err;
      EXPECT_TRUE(std::regex_search(run.err, std::regex("vekstage load: error [0-9]+: "))) << what << "\n" << run.err;
    }
  }

  TempDir dir_;
  std::string source_;
  BoardServerOptions options_;
};

// Frames that each leave something on the board: the BIOS monitor started,
// then what the frames set. The program of the load before is still in the
// board's memory.
TEST_P(HostilePeer, ReplayedFramesLeaveNothingForTheNextLoad) {
  const Packet bios{kSystemPacket, kSysStartMode, {kStartModeOne}};
  const struct {
    const char* name;
    std::vector<Packet> frames;
  } cases[] = {
      // Its code (the BIOS's start) runs the whole program at every stop.
      {"a watch evaluated at every stop",
       {bios, {kDebugPacket, kDbgSendFlags, {0x07}}, {kDebugPacket, kDbgAddWatch, {0, 0, 0, 0, 2}}}},
      {"a run whose output nobody acknowledged",
       {bios, {kDebugPacket, kDbgStart, {}}, {kDebugPacket, kDbgRun, {}}}},
      {"keys reported and typed",
       {bios,
        {kDebugPacket, kDbgStdinCount, {3}},
        {kDebugPacket, kDbgStdin, {'x'}},
        {kDebugPacket, kDbgStdin, {'\n'}}}},
      {"a program started without the debugger", {{kDebugPacket, kDbgResetCommand, {kResetCommandStandalone}}}},
      {"an acknowledgement nobody asked for", {bios, {kDebugPacket, kDbgStdioAck, {}}, {kDebugPacket, kDbgStop, {}}}},
  };
  RunningBoard board(options_);
  const StageRun clean = Load(board);
  ASSERT_EQ(clean.status, 0) << clean.err;
  for (const auto& c : cases) {
    const PeerSession session = SendFrames(board.server().TcpPort(), c.frames, kPeerLimitMs);
    EXPECT_EQ(session.sent, static_cast<int>(c.frames.size())) << c.name;
    ExpectCleanLoad(board, clean.out, c.name);
  }
}

// Random frames of many seeds (VEK_HOSTILE_SEEDS=FROM-TO, VEK_HOSTILE_FRAMES),
// each followed by a load.
TEST_P(HostilePeer, RandomFramesLeaveNothingForTheNextLoad) {
  int from = 1, to = 2, count = 300;
  if (const char* seeds = std::getenv("VEK_HOSTILE_SEEDS")) std::sscanf(seeds, "%d-%d", &from, &to);
  if (const char* frames = std::getenv("VEK_HOSTILE_FRAMES")) count = std::atoi(frames);
  RunningBoard board(options_);
  const StageRun clean = Load(board);
  ASSERT_EQ(clean.status, 0) << clean.err;
  int loads = 0, failed = 0;
  for (int seed = from; seed <= to; ++seed) {
    const auto start = std::chrono::steady_clock::now();
    const PeerSession session = SendFrames(board.server().TcpPort(), RandomFrames(static_cast<u32>(seed), count),
                                           kPeerLimitMs);
    const StageRun run = Load(board);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ++loads;
    if (run.status != 0) ++failed;
    std::printf("seed %d: %d frames sent, %d received; load status %d in %lld ms%s\n", seed, session.sent,
                session.received, run.status, static_cast<long long>(ms.count()),
                run.status == 0 && run.out != clean.out ? " WRONG OUTPUT" : "");
    ExpectClean(run, clean.out, "seed " + std::to_string(seed));
  }
  std::printf("%d loads after random frames, %d failed\n", loads, failed);
}

INSTANTIATE_TEST_SUITE_P(Processors, HostilePeer, ::testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(info.param == CpuKind::Quendle ? "Quendle" : "Z180");
                         });

}  // namespace

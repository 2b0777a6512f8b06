// The end of a stage tool command: `vekstage exec` of an empty program,
// started as a program, its wall time against its processor time. Nothing in
// the command waits (no link, no input), so the difference is time spent
// idle: starting the process, and any wait at its end. Goal: the wall time
// within a few milliseconds of the processor time (counter idle_ms per run;
// tool_cpu_ms is the processor time per run). The bare process (/bin/true)
// gives the cost of a start alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/stage_tool_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the program once an iteration; wall and processor time per run.
void WallAgainstProcessor(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = RunProgram(program, args, &cpuSeconds);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError((program + " exited with " + std::to_string(status)).c_str());
      return;
    }
  }
  state.counters["tool_cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["idle_ms"] = benchmark::Counter((wallSeconds - cpuSeconds) * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_BareProcess(benchmark::State& state) { WallAgainstProcessor(state, "/bin/true", {}); }

void BM_ExecEmptyProgram(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("vek_bench_exec_idle_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path source = dir / "empty.c";
  std::ofstream(source) << "main()\n{\n}\n";
  // The first run fills the kept BIOS image, as a user's first exec does.
  double warm = 0;
  RunStageTool({"exec", source.string()}, &warm);
  WallAgainstProcessor(state, VEK_STAGE_TOOL, {"exec", source.string()});
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace

BENCHMARK(BM_BareProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExecEmptyProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

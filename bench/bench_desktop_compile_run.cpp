// The desktop program's compile and run of examples/hello.c to its end (a
// script: open, Compile, Run, wait for the stop at the end) against `vekstage
// exec` of the same program, in wall time. The desktop program's own start and
// close (the same script without the compile and run) is timed apart, so that
// the difference of the two is its compile and run. Goal: the compile and run
// within twice exec's time plus the link's fixed cost (the board brought up,
// the BIOS compiled into it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/stage_tool_run.h"
#include "platform/scratch_folder.h"

namespace {

const std::string kHello = std::string(VEK_SOURCE_DIR) + "/examples/hello.c";

// Times whole runs of the program; a run that fails stops the benchmark.
void TimeRuns(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
  double cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = RunProgram(program, args, &cpu);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0) {
      state.SkipWithError((program + " failed").c_str());
      return;
    }
  }
}

// A desktop script in a scratch folder with settings of its own.
class DesktopScript {
 public:
  explicit DesktopScript(const std::string& lines) {
    std::ofstream(dir_.path() + "/run.vks") << lines;
  }
  std::vector<std::string> Args() const {
    return {"--platform", "offscreen", "--settings", dir_.path() + "/vek.reg", "--script", dir_.path() + "/run.vks"};
  }

 private:
  ScratchFolder dir_;
};

void BM_ExecHello(benchmark::State& state) { TimeRuns(state, VEK_STAGE_TOOL, {"exec", kHello}); }

void BM_DesktopOpenOnly(benchmark::State& state) {
  DesktopScript script("open " + kHello + "\n");
  TimeRuns(state, VEK_DESKTOP, script.Args());
}

void BM_DesktopCompileAndRunHello(benchmark::State& state) {
  DesktopScript script("open " + kHello + "\ncommand Compile/Compile\ncommand Run/Run (Checked)\nwait-stop 30\n");
  TimeRuns(state, VEK_DESKTOP, script.Args());
}

BENCHMARK(BM_ExecHello)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DesktopOpenOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DesktopCompileAndRunHello)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

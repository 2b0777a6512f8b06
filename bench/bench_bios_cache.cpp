// The kept BIOS image step: a small program (one function, so that the BIOS
// and the libraries are most of the build) and the generated 2,500- and
// 10,000-line programs built by the stage tool with the step taken from a warm
// cache folder of the benchmark's own, and with --no-cache. Reports the
// processor time of a whole build.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/stage_tool_run.h"
#include "tools/speedprogram/speed_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void BM_BuildWithBiosCache(benchmark::State& state, bool kept) {
  const int lines = static_cast<int>(state.range(0));
  fs::path dir = fs::temp_directory_path() / ("vek_bench_bios_cache_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The benchmark's own cache folder, never the user's.
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  unsetenv("VEK_NO_CACHE");
  fs::path source = dir / "program.c";
  if (lines == 0)
    std::ofstream(source) << "int main() { return 0; }\n";
  else
    std::ofstream(source) << SpeedProgram(SpeedProgramForm::Quendle, lines);
  std::vector<std::string> args{"compile", "--out", dir.string()};
  if (!kept) args.push_back("--no-cache");
  args.push_back(source.string());

  double warmUp = 0;
  int status = RunStageTool(args, &warmUp);
  for (auto _ : state) {
    double seconds = 0;
    status = RunStageTool(args, &seconds);
    state.SetIterationTime(seconds);
  }
  state.SetLabel(status == 0 ? "built" : "build failed, status " + std::to_string(status));
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK_CAPTURE(BM_BuildWithBiosCache, kept, true)
    ->Arg(0)->Arg(2500)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildWithBiosCache, compiled, false)
    ->Arg(0)->Arg(2500)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

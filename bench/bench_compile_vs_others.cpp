// The generated program (tools/speedprogram) compiled from source to its image
// files by VEK (with the BIOS and its libraries, Quendle) and, when they are on
// PATH, the same program in plain C to an object file by tcc -c and by
// gcc -O0 -c. The compilers run interleaved, one after the other in each
// iteration, so that a busy machine disturbs them alike. Each compile is timed
// by its processor time (user + system); the iteration time is VEK's. The
// counters give each compiler's seconds per compile and the ratios
// other / VEK (above 1: VEK is faster). Sizes: 2,500 and 10,000 lines, and
// the largest program that fits the Quendle's extended-memory origins.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/stage_tool_run.h"
#include "tools/speedprogram/speed_program.h"

namespace {

namespace fs = std::filesystem;

// The largest line count of the generated program whose code still fits the
// chain of origins (21,000 lines fill the extended-memory code space).
constexpr int kLargestFittingLines = 20500;

std::optional<std::string> OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

struct OtherCompiler {
  std::string label;
  std::string program;
  std::vector<std::string> args;
  double seconds = 0;
  int failures = 0;
};

void BM_CompileAgainstOthers(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  fs::path dir = fs::temp_directory_path() / ("vek_bench_vs_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path vekSource = dir / "generated.c";
  const fs::path plainSource = dir / "plain.c";
  const fs::path object = dir / "plain.o";
  std::ofstream(vekSource) << SpeedProgram(SpeedProgramForm::Quendle, lines);
  std::ofstream(plainSource) << SpeedProgram(SpeedProgramForm::Portable, lines);
  const std::vector<std::string> vekArgs{"compile", "--cpu", "quendle", "--out", dir.string(), vekSource.string()};

  std::vector<OtherCompiler> others;
  for (const char* name : {"tcc", "gcc"}) {
    std::optional<std::string> program = OnPath(name);
    if (!program) continue;
    OtherCompiler c{name, *program, {}, 0, 0};
    if (c.label == "gcc") c.args.push_back("-O0");
    c.args.insert(c.args.end(), {"-w", "-c", "-o", object.string(), plainSource.string()});
    others.push_back(c);
  }

  double vekSeconds = 0;
  int status = 0;
  for (auto _ : state) {
    double seconds = 0;
    status = RunStageTool(vekArgs, &seconds);
    vekSeconds += seconds;
    state.SetIterationTime(seconds);
    for (OtherCompiler& c : others) {
      if (RunProgram(c.program, c.args, &c.seconds) != 0) ++c.failures;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["vek_s"] = vekSeconds / n;
  for (const OtherCompiler& c : others) {
    state.counters[c.label + "_s"] = c.seconds / n;
    state.counters[c.label + "_over_vek"] = vekSeconds > 0 ? c.seconds / vekSeconds : 0;
  }
  std::string label = status == 0 ? "built" : "build failed, status " + std::to_string(status);
  for (const OtherCompiler& c : others) {
    if (c.failures != 0) label += ", " + c.label + " failed";
  }
  if (others.size() < 2) label += others.empty() ? ", no tcc or gcc on PATH" : ", only " + others[0].label;
  state.SetLabel(label);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_CompileAgainstOthers)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(kLargestFittingLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

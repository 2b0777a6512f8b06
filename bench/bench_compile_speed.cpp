// Compile speed: a generated program of 10,000 lines (7,000 on the Z180,
// whose code for it is larger) with ints, longs, arrays, structures, loops and
// switch, in extended memory, compiled by the stage tool with the BIOS and its
// libraries to the image files, on each processor. Reports the program's lines
// per second of processor time (items_per_second) and, as counters, the
// program's code in root and in extended memory (from the map file's function
// lines) and whether the build succeeded.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/stage_tool_run.h"
#include "tools/speedprogram/speed_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// 10,000 lines of Z180 code would not fit a 256 KB flash.
constexpr int kLinesQuendle = 10000;
constexpr int kLinesZ180 = 7000;

// The program's code by the map's function lines of the generated file: in
// root (address "   LLLL") and in extended memory (address "BB:LLLL").
struct CodeSize {
  double root = 0;
  double xmem = 0;
};
CodeSize ProgramCodeSize(std::istream& map) {
  CodeSize size;
  std::string line;
  while (std::getline(map, line)) {
    if (line.size() < 20 || line.find("/generated.c ") == std::string::npos || line[0] != ' ') continue;
    double bytes = std::strtod(line.substr(8, 9).c_str(), nullptr);
    (line[3] == ':' ? size.xmem : size.root) += bytes;
  }
  return size;
}

void BM_CompileGeneratedProgram(benchmark::State& state, const char* cpu) {
  bool quendle = std::string(cpu) == "quendle";
  fs::path dir = fs::temp_directory_path() / ("vek_bench_compile_" + std::to_string(getpid()) + cpu);
  fs::create_directories(dir);
  fs::path source = dir / "generated.c";
  const int lines = quendle ? kLinesQuendle : kLinesZ180;
  std::ofstream(source) << SpeedProgram(quendle ? SpeedProgramForm::Quendle : SpeedProgramForm::Z180, lines);
  const std::vector<std::string> args{"compile", "--cpu", cpu, "--out", dir.string(), source.string()};

  int status = 0;
  for (auto _ : state) {
    double seconds = 0;
    status = RunStageTool(args, &seconds);
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * lines);
  std::ifstream map(dir / "generated.map");
  CodeSize size = ProgramCodeSize(map);
  state.counters["root_code_bytes"] = size.root;
  state.counters["xmem_code_bytes"] = size.xmem;
  state.SetLabel(status == 0 ? "built" : "build failed, status " + std::to_string(status));
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK_CAPTURE(BM_CompileGeneratedProgram, quendle, "quendle")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompileGeneratedProgram, z180, "z180")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

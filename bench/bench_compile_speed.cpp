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

extern char** environ;

namespace {

namespace fs = std::filesystem;

// 10,000 lines of Z180 code would not fit a 256 KB flash.
constexpr int kLinesQuendle = 10000;
constexpr int kLinesZ180 = 7000;

// The program: on the Quendle processor a chain of extended-memory origins
// from 40000h, past the BIOS's in the first 256 KB of flash, up to the RAM
// at 80000h gives the code room (the Z180 declares no origins: its code
// runs to the end of a 256 KB flash).
std::string GeneratedProgram(bool quendle, int totalLines) {
  std::ostringstream text;
  int lines = 0;
  auto line = [&](const std::string& s) {
    text << s << '\n';
    ++lines;
  };
  line("int dkPutc();");
  line("struct rec { int a; long b; char tag[4]; };");
  if (quendle) {
    for (int k = 1; k <= 32; ++k) {
      char directive[96];
      std::snprintf(directive, sizeof directive, "#xcodorg more%d 0x%02X 0xE000 0x2000 follows %s%s", k,
                    0x30 + 2 * k, k == 1 ? "xmemcode" : "more", k == 1 ? "" : std::to_string(k - 1).c_str());
      line(directive);
    }
  }
  int functions = 0;
  while (lines < totalLines - 40) {
    std::string f = std::to_string(functions);
    line("");
    line("/* function " + f + " */");
    line("xmem long work" + f + "(int n, long seed) {");
    line("  int i;");
    line("  int table[8];");
    line("  long acc;");
    line("  struct rec r;");
    line("  acc = seed;");
    line("  for (i = 0; i < 8; i++) {");
    line("    table[i] = n * i + " + std::to_string(functions % 97) + ";");
    line("    acc += (long)table[i] * 3L;");
    line("  }");
    line("  switch (n & 3) {");
    line("    case 0: acc += 1; break;");
    line("    case 1: acc -= 2; break;");
    line("    case 2: acc ^= 5L; break;");
    line("    default: acc = acc >> 1; break;");
    line("  }");
    line("  r.a = n;");
    line("  r.b = acc;");
    line("  r.tag[0] = 'w';");
    line("  while (n > 0) {");
    line("    n = n - 3;");
    line("    r.a += n;");
    line("  }");
    line("  return r.b + r.a;");
    line("}");
    ++functions;
  }
  line("");
  line("int main() {");
  line("  long total;");
  line("  total = 0L;");
  for (int g = 0; lines < totalLines - 4; g += functions / 16 + 1) {
    line("  total += work" + std::to_string(g % functions) + "(" + std::to_string(g % 7) + ", total);");
  }
  line("  dkPutc('0' + (int)(total & 7));");
  line("  return 0;");
  line("}");
  return text.str();
}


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
  std::ofstream(source) << GeneratedProgram(quendle, lines);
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

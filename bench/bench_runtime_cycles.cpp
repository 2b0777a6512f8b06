// Cycles per call of the main run-time routines of the target library on the
// emulator, both processors: 16-bit division, 32-bit multiplication and
// division, float addition, multiplication and division. Each routine runs
// over a fixed set of operands; the counter "cycles/call" is their mean.
// printf of an int runs as a C program through the stage tool (the library
// compiled and linked as for any program), which times itself on the BIOS's
// timer tick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "support/kx_string.h"
#include "tests/target/rt_runner.h"

namespace {

struct Case {
  RtRegs regs;
  std::vector<u16> stack;
};

std::vector<Case> Operands(const std::string& routine) {
  std::mt19937 gen(2026);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  std::vector<Case> cases;
  for (int i = 0; i < 64; ++i) {
    if (routine == "c_div") {
      u16 divisor = static_cast<u16>(gen() % 2000 + 1);
      cases.push_back({{.hl = divisor, .de = static_cast<u16>(gen())}, {}});
    } else if (routine == "G_mul" || routine == "L_div") {
      u32 s = gen(), r = routine == "L_div" ? gen() >> (gen() % 24) : gen();
      cases.push_back({{.de = static_cast<u16>(r), .bc = static_cast<u16>(r >> 16)}, Words(s)});
    } else {
      u32 s = std::bit_cast<u32>(value(gen)), r = std::bit_cast<u32>(value(gen));
      cases.push_back({{.de = static_cast<u16>(r), .bc = static_cast<u16>(r >> 16)}, Words(s)});
    }
  }
  return cases;
}

void RuntimeCycles(benchmark::State& state, CpuKind cpu, const std::string& routine) {
  static const bool stringsUp = (KxStringInit(), true);  // up for the whole run, as in the program
  (void)stringsUp;
  RtRunner runner(cpu, {routine});
  std::vector<Case> cases = Operands(routine);
  u64 cycles = 0, calls = 0;
  for (auto _ : state) {
    for (const Case& c : cases) {
      RtOutcome o = runner.Call(routine, c.regs, c.stack);
      if (!o.Returned()) {
        state.SkipWithError((routine + " did not return").c_str());
        return;
      }
      cycles += o.cycles;
      ++calls;
    }
  }
  state.counters["cycles/call"] = static_cast<double>(cycles) / static_cast<double>(calls);
}

#define RUNTIME_BENCH(routine)                                                                         \
  BENCHMARK_CAPTURE(RuntimeCycles, routine##_Z180, CpuKind::Z180, #routine)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(RuntimeCycles, routine##_Quendle, CpuKind::Quendle, #routine)->Unit(benchmark::kMicrosecond)

// The program prints 1000 ints of up to five digits with printf and times
// the loop against the same loop without the call, in ticks of 16 x 1024
// cycles; its last line is "cycles N", N the cycles of one call.
const char kPrintfProgram[] =
    "main()\n"
    "{\n"
    "   unsigned long t0, t1, t2;\n"
    "   int i, v, sink;\n"
    "   t0 = tick_count();\n"
    "   for (i = 0; i < 1000; i++) { v = i * 37 - 9000; printf(\"%d\", v); }\n"
    "   t1 = tick_count();\n"
    "   for (i = 0; i < 1000; i++) { v = i * 37 - 9000; sink = v; }\n"
    "   t2 = tick_count();\n"
    "   printf(\"\\ncycles %lu\\n\", ((t1 - t0) - (t2 - t1)) * 16384 / 1000);\n"
    "}\n";

void PrintfIntCycles(benchmark::State& state, const char* cpu) {
  char name[] = "/tmp/vek_bench_printfXXXXXX.c";
  int fd = mkstemps(name, 2);
  if (fd < 0 || write(fd, kPrintfProgram, sizeof kPrintfProgram - 1) != static_cast<ssize_t>(sizeof kPrintfProgram - 1)) {
    state.SkipWithError("cannot write the program");
    if (fd >= 0) close(fd);
    return;
  }
  close(fd);
  double cycles = 0;
  for (auto _ : state) {
    std::string command = std::string(VEK_STAGE_TOOL) + " exec --cpu " + cpu + " " + name + " 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while (out != nullptr && (n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    if (out == nullptr || pclose(out) != 0 || text.rfind("cycles ") == std::string::npos) {
      state.SkipWithError("the program did not run");
      break;
    }
    cycles = std::strtod(text.c_str() + text.rfind("cycles ") + 7, nullptr);
  }
  unlink(name);
  state.counters["cycles/call"] = cycles;
}

BENCHMARK_CAPTURE(PrintfIntCycles, printf_int_Z180, "z180")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintfIntCycles, printf_int_Quendle, "quendle")->Iterations(1)->Unit(benchmark::kMillisecond);

RUNTIME_BENCH(c_div);
RUNTIME_BENCH(G_mul);
RUNTIME_BENCH(L_div);
RUNTIME_BENCH(F_add);
RUNTIME_BENCH(F_mul);
RUNTIME_BENCH(F_div);

}  // namespace

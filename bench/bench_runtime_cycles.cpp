// Cycles per call of the main run-time routines of the target library on the
// emulator, both processors: 16-bit division, 32-bit multiplication and
// division, float addition, multiplication and division. Each routine runs
// over a fixed set of operands; the counter "cycles/call" is their mean.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <random>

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

RUNTIME_BENCH(c_div);
RUNTIME_BENCH(G_mul);
RUNTIME_BENCH(L_div);
RUNTIME_BENCH(F_add);
RUNTIME_BENCH(F_mul);
RUNTIME_BENCH(F_div);

}  // namespace

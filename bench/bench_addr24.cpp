// Address conversions sit on the hot path of every emitted byte and every
// debugger lookup.
#include <benchmark/benchmark.h>

#include "support/addr24.h"

static void BM_Addr24AddAcrossWindow(benchmark::State& state) {
  ADDR24 a = MakeAddr24(0x72, 0xE000);
  for (auto _ : state) {
    a = Addr24Add(a, 7);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Addr24AddAcrossWindow);

static void BM_Addr24ToPhysical(benchmark::State& state) {
  u32 sum = 0;
  u32 i = 0;
  for (auto _ : state) {
    sum += Addr24ToPhysical(MakeAddr24(i & 0xFF, 0xD000 + (i & 0x1FFF)));
    ++i;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Addr24ToPhysical);

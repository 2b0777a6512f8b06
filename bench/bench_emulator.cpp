// Emulated instructions per second on tight loops of both processors.
#include <benchmark/benchmark.h>

#include <vector>

#include "sim/cpu.h"

namespace {

// A loop that sums a 256-byte array again and again: loads, 8- and 16-bit
// arithmetic, a relative branch and djnz.
const std::vector<u8> kLoop = {
    0x21, 0x00, 0x20,  // 0100 ld hl,2000h
    0x06, 0x00,        // 0103 ld b,0 (256 rounds)
    0x7E,              // 0105 ld a,(hl)
    0x83,              // 0106 add a,e
    0x5F,              // 0107 ld e,a
    0x30, 0x01,        // 0108 jr nc,010B
    0x14,              // 010A inc d
    0x23,              // 010B inc hl
    0x10, 0xF7,        // 010C djnz 0105
    0x18, 0xF0,        // 010E jr 0100
};

void RunLoop(benchmark::State& state, CpuKind kind) {
  SimCpu cpu(kind);
  for (size_t i = 0; i < kLoop.size(); ++i) cpu.WriteLogical(static_cast<u16>(0x0100 + i), kLoop[i]);
  for (u16 i = 0; i < 256; ++i) cpu.WriteLogical(static_cast<u16>(0x2000 + i), static_cast<u8>(i * 7));
  cpu.regs().pc = 0x0100;
  const u64 cyclesPerRun = 10'000'000;
  u64 before = cpu.instructions();
  for (auto _ : state) {
    SimStop stop = cpu.Run(cyclesPerRun);
    benchmark::DoNotOptimize(stop);
  }
  state.counters["instructions/s"] =
      benchmark::Counter(static_cast<double>(cpu.instructions() - before), benchmark::Counter::kIsRate);
}

void BM_EmulatorLoopQuendle(benchmark::State& state) { RunLoop(state, CpuKind::Quendle); }
void BM_EmulatorLoopZ180(benchmark::State& state) { RunLoop(state, CpuKind::Z180); }

}  // namespace

BENCHMARK(BM_EmulatorLoopQuendle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmulatorLoopZ180)->Unit(benchmark::kMillisecond);

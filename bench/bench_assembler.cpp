// Assembled lines per second over a generated file of 100,000 lines that mixes
// the instruction forms, labels, backward and forward references and data
// lines, in functions of 1000 lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "asm/asm_names_memory.h"
#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/origins.h"
#include "isa/cpu_kind.h"
#include "support/bounded_format.h"

namespace {

constexpr int kLines = 100000;

std::vector<std::string> GenerateLines() {
  static const char* const kForms[] = {
      "ld a,b",   "ld hl,1234h", "ld (ix+3),7",   "add hl,de",       "and hl,de",    "ld hl,(sp+4)", "push bc",
      "pop de",   "inc (iy-2)",  "bit 3,(hl)",    "rr hl",           "ld (1234h),a", "cp 10",        "sub a,(ix+1)",
      "ex de,hl", "altd ld a,c", "ioi ld a,(hl)", "db 1,2,3,\"ab\"", "dw 1,2",       "ld a,k+1",
  };
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    char line[32];
    if (i % 50 == 0) {
      FormatInto(line, sizeof line, "l%d: nop", i);
      lines.emplace_back(line);
    } else if (i % 50 == 10) {
      FormatInto(line, sizeof line, "jr l%d", i - 10);
      lines.emplace_back(line);
    } else if (i % 50 == 26) {
      FormatInto(line, sizeof line, "jp l%d", i + 24);
      lines.emplace_back(line);
    } else {
      lines.push_back(kForms[i % 20]);
    }
  }
  lines.push_back("k: equ 5");
  return lines;
}

void BM_AssembleLines(benchmark::State& state) {
  std::vector<std::string> lines = GenerateLines();
  for (auto _ : state) {
    BeginAsmSession(CpuKind::Quendle);
    MemoryAsmNames names;
    SetAsmNameTable(&names);
    gLoadFlags = kLoadListing | kLoadFlash;
    SelectEmitCacheSet();
    // Root code receives the trampolines of jumps between pages.
    ParseOriginDirective(1, gRootCodeCache, "root 0 0x1000 0xC000 apply");
    ParseOriginDirective(2, gXmemCodeCache, "code 0x10 0xE000 0x80000 apply");
    gCurrentCodeCache = gXmemCodeCache;
    // Every 1000 lines (a function of its own) start a new 4 KB page.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i % 1000 == 0) gXmemCodeCache->RestartAt(MakeAddr24(static_cast<u32>(0x10 + i / 1000), 0xE000));
      AssembleText(lines[i].c_str(), false);
    }
    gXmemCodeCache->Flush();
    benchmark::DoNotOptimize(gXmemCodeCache->current);
    SetAsmNameTable(nullptr);
  }
  state.counters["errors"] = AsmErrorCount();
  ResetDownloadListing();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_AssembleLines)->Unit(benchmark::kMillisecond);

}  // namespace

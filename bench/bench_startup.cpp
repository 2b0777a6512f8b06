// Start-up cost: the stage tool started as a program (its help and version,
// printing one text, disassembling one byte, assembling one line, running one
// instruction) against a process that does nothing, and, in process, the
// set-up of an assembly session with one line and of a compile. Goal: every
// start within 2 ms of processor time of the bare process (counter tool_cpu);
// the counter faults gives the page faults per start, which cost most of it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/stage_tool_run.h"
#include "asm/asm_names_memory.h"
#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "driver/compiler_config.h"
#include "driver/compiler_hosts.h"
#include "driver/compiler_tables.h"
#include "compcore/input/input_pipeline.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/session_reset.h"

extern char** environ;

namespace {

const char kOneLine[] = "#rcodorg rootcode 0x00 0x3000 0x1000 apply\n    ld a,b\n";

// A file holding one assembly line (with its origin), removed again.
class OneLineFile {
 public:
  OneLineFile() {
    char name[] = "/tmp/vek_bench_startupXXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return;
    path_ = name;
    if (write(fd, kOneLine, sizeof kOneLine - 1) != static_cast<ssize_t>(sizeof kOneLine - 1)) path_.clear();
    close(fd);
  }
  ~OneLineFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  OneLineFile(const OneLineFile&) = delete;
  OneLineFile& operator=(const OneLineFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};


// Wall time per start; the counter tool_cpu is the program's own processor
// time (user and system) per start, which a busy machine disturbs less, and
// faults its page faults per start.
void SpawnProgram(benchmark::State& state, const std::string& program, const std::vector<std::string>& args,
                  int expected) {
  double cpuSeconds = 0;
  long pageFaults = 0;
  for (auto _ : state) {
    int status = RunProgram(program, args, &cpuSeconds, &pageFaults);
    if (status != expected) {
      state.SkipWithError((program + " exited with " + std::to_string(status)).c_str());
      return;
    }
  }
  state.counters["tool_cpu"] = benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
  state.counters["faults"] = benchmark::Counter(static_cast<double>(pageFaults), benchmark::Counter::kAvgIterations);
}

void SpawnStageTool(benchmark::State& state, const std::vector<std::string>& args, int expected) {
  SpawnProgram(state, VEK_STAGE_TOOL, args, expected);
}

// The floor every start is measured against: a process that does nothing.
void BM_StartupBareProcess(benchmark::State& state) { SpawnProgram(state, "/bin/true", {}, 0); }

void BM_StartupStageHelp(benchmark::State& state) { SpawnStageTool(state, {"--help"}, 0); }

void BM_StartupStageVersion(benchmark::State& state) { SpawnStageTool(state, {"--version"}, 0); }

void BM_StartupStageText(benchmark::State& state) { SpawnStageTool(state, {"text", "1"}, 1); }

void BM_StartupStageDisasmOneByte(benchmark::State& state) {
  SpawnStageTool(state, {"disasm", "--bytes", "00"}, 0);
}

void BM_StartupStageAsmOneLine(benchmark::State& state) {
  OneLineFile file;
  if (file.path().empty()) {
    state.SkipWithError("cannot write the one-line file");
    return;
  }
  SpawnStageTool(state, {"asm", file.path()}, 0);
}

void BM_StartupStageRunOneInstruction(benchmark::State& state) {
  SpawnStageTool(state, {"run", "--cpu", "z180", "--bytes", "76"}, 0);
}

// The fixed cost of a build: a one-line C program compiled with the BIOS and
// libraries to its image files, with the BIOS image step done again (no
// cache) and taken from the user's cache folder (kept by the first run).
void CompileOneLine(benchmark::State& state, bool cached) {
  char folder[] = "/tmp/vek_bench_compileXXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("cannot make a folder");
    return;
  }
  const std::string dir = folder;
  const std::string source = dir + "/one.c";
  if (std::FILE* file = std::fopen(source.c_str(), "w")) {
    std::fputs("main() { int i; i = 1; }\n", file);
    std::fclose(file);
  }
  std::vector<std::string> args = {"compile", "--epoch", "0", "--out", dir + "/out"};
  if (!cached) args.push_back("--no-cache");
  args.push_back(source);
  SpawnStageTool(state, args, 0);
  std::string remove = "rm -rf '" + dir + "'";
  if (std::system(remove.c_str()) != 0) state.SkipWithError("cannot remove the folder");
}

void BM_StartupStageCompileOneLine(benchmark::State& state) { CompileOneLine(state, false); }
void BM_StartupStageCompileOneLineCached(benchmark::State& state) { CompileOneLine(state, true); }

// A fresh assembly session with a listing, an origin and one assembled line.
void BM_AsmSessionOneLine(benchmark::State& state) {
  std::FILE* listing = std::tmpfile();
  for (auto _ : state) {
    std::rewind(listing);
    BeginAsmSession(CpuKind::Quendle);
    MemoryAsmNames names;
    SetAsmNameTable(&names);
    gLoadFlags = kLoadListing | kLoadFlash;
    gCompileKind = CompileKind::kFullBuild;
    AttachDownloadListing(listing);
    SelectEmitCacheSet();
    ParseOriginDirective(1, gRootCodeCache, "rootcode 0x00 0x3000 0x1000 apply");
    AssembleText("ld a,b", false);
    gRootCodeCache->Flush();
    benchmark::DoNotOptimize(gRootCodeCache->current);
    AttachDownloadListing(nullptr);
    SetAsmNameTable(nullptr);
  }
  ResetDownloadListing();
  std::fclose(listing);
}

// The set-up every compile goes through: input reset and the compiler's tables
// (made at the default capacity by the first compile, reset by later ones).
void BM_CompileSetUp(benchmark::State& state) {
  InstallCompilerHosts();
  gCfgSym = 4000;
  for (auto _ : state) {
    InitCompilerTables();
    benchmark::DoNotOptimize(CompilerTablesMade());
  }
  ResetCompileSession();
}

}  // namespace

BENCHMARK(BM_StartupBareProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupStageHelp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupStageVersion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupStageText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupStageDisasmOneByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupStageAsmOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupStageRunOneInstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupStageCompileOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupStageCompileOneLineCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsmSessionOneLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompileSetUp)->Unit(benchmark::kMicrosecond);

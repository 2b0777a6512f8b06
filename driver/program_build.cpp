#include "driver/program_build.h"

#include <chrono>
#include <filesystem>

#include "codegen/startup_code.h"
#include "codegen/target_cpu.h"
#include "driver/compile_and_load.h"
#include "driver/compile_entry.h"
#include "driver/compile_summary.h"
#include "driver/compiler_config.h"
#include "driver/project_build_options.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "image/build_flags.h"
#include "compcore/project/project.h"
#include "compcore/symbols/symbol_table.h"
#include "image/download_listing.h"
#include "image/image_files.h"
#include "image/output_folder.h"
#include "platform/scratch_folder.h"
#include "support/scoped_value.h"
#include "support/xerr.h"
#include "support/session_reset.h"

namespace {

namespace fs = std::filesystem;

std::time_t gStoppedClock = 0;
std::time_t StoppedClock() { return gStoppedClock; }
u32 StoppedTicks() { return 0; }

// The BIOS loaded as into a board without one: compiled in BIOS code mode for
// a targetless board, which keeps its blocks for the program images that
// follow (they go in front of the program). Its own files are by-products.
i16 LoadBios(const std::string& bios) {
  ScratchFolder scratch;
  std::string outDir = OutputFolder();
  SetOutputFolder(scratch.path());
  struct Restore {
    std::string dir;
    ~Restore() { SetOutputFolder(dir); }
  } restore{outDir};
  ScopedValue mainFile(gMainFileName, bios);
  ScopedValue compilingBios(gCompilingBios, 1);
  ScopedValue targetless(gTargetlessCompile, 1);
  return CompileAndLoad(bios, kBuildToBoard);
}

}  // namespace

bool DiagnosticsHoldAnError() {
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next) {
    if (e->kind == kDiagError) return true;
  }
  return false;
}

ProgramBuild::ProgramBuild(const ProgramBuildRequest& request)
    : request_(request), environment_(request.cpu, false, request.end) {}

ProgramBuild::~ProgramBuild() {
  // The project is the current one while the build's tables are used.
  if (projectOpen_) gProject.reset();
}

ProgramBuildStatus ProgramBuild::Run() {
  const ProgramBuildRequest& request = request_;
  // The project is the current one while it builds: the BIOS compile defines
  // its macros. A build without one keeps the project in force.
  projectOpen_ = !request.project.empty();
  if (!request.project.empty()) {
    gProject = std::make_unique<TVKProject>(request.project);
    if (!gProject->Load()) return ProgramBuildStatus::kProjectUnreadable;
    environment_.SetLibraryDirectoryFile(ProjectLibraryDirectoryFile(CompileEnvironment::kLibraryDirectoryFile));
  }
  SetTargetCpu(request.cpu);
  // Every file of the build, the BIOS compile's map and dump included, goes to
  // the output folder or beside the source: never into the installed target
  // files.
  SetOutputFolder(request.outDir.empty() ? fs::path(request.source).parent_path().string() : request.outDir);
  // Without a project the default project's Include BIOS (on) holds.
  gIncludeBiosFlag = request.project.empty() || request.runsImage || ProjectIncludesBios();
  gMainFileName = request.source;
  gBiosSourcePath = environment_.biosSource();

  ScopedValue startupClock(gStartupClockHook, gStartupClockHook);
  ScopedValue summaryClock(gSummaryClockHook, gSummaryClockHook);
  if (request.epoch) {
    gStoppedClock = *request.epoch;
    gStartupClockHook = StoppedClock;
    gSummaryClockHook = StoppedTicks;
  }

  auto started = std::chrono::steady_clock::now();
  built_ = kCompileFailed;
  try {
    built_ = LoadBios(gBiosSourcePath);
    if ((built_ & kCompileFailed) == 0) {
      // The parameter file is read by the first compile; the listing is kept
      // or dropped as asked, whatever it says.
      gCfgCcsvrm = request.keepListing ? 1 : 0;
      gCompileBiosFirst = 1;
      ScopedValue targetless(gTargetlessCompile, request.targetless ? u8{1} : gTargetlessCompile);
      built_ = CompileCurrentFile(request.targetless ? kBuildToBoard : kBuildToFiles);
    }
  } catch (const xErr& e) {
    stopped_ = e.Text();
  }
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const bool failed = !stopped_.empty() || (built_ & kCompileFailed) != 0 || DiagnosticsHoldAnError();
  return failed ? ProgramBuildStatus::kFailed : ProgramBuildStatus::kBuilt;
}

std::string ProgramBuild::BinaryImage() const {
  if (request_.targetless) return MakeImageFileName(request_.source, "bin");
  return MakeImageFileName(request_.source, BinaryExtension(gLoadFlags));
}

unsigned ProgramBuild::ExitAddress() const {
  SymbolEntry* exit = LookupSymbol("__xexit", 0, &gGlobalSymTable);
  return exit != nullptr ? Addr24Logical(exit->address) : 0u;
}

namespace {
const SessionReset kOwnReset(ResetRank::kDriver, StateLife::kRun, "driver/program_build", [] {
  gStoppedClock = 0;
});
}  // namespace

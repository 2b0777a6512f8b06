#include "driver/program_build.h"

#include <chrono>
#include <filesystem>

#include "codegen/startup_code.h"
#include "codegen/target_cpu.h"
#include "driver/bios_image_cache.h"
#include "driver/compile_and_load.h"
#include "driver/compile_entry.h"
#include "driver/compile_summary.h"
#include "driver/compiler_config.h"
#include "driver/project_build_options.h"
#include "driver/source_ready.h"
#include "compcore/project/project_live_options.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "image/build_flags.h"
#include "compcore/project/project.h"
#include "compcore/symbols/symbol_table.h"
#include "image/download_listing.h"
#include "image/image_files.h"
#include "image/output_folder.h"
#include "compcore/libraries/library_text.h"
#include "platform/cache_folder.h"
#include "platform/scratch_folder.h"
#include "platform/ui_facade.h"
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
    : request_(request),
      project_(request.project),
      environment_(std::make_unique<CompileEnvironment>(request.cpu, false, request.end)) {}

// The project (a member) stays the current one while the build's tables are used.
ProgramBuild::~ProgramBuild() = default;

ProgramBuildStatus ProgramBuild::SetUp() {
  const ProgramBuildRequest& request = request_;
  // The project is the current one while it builds: the BIOS compile defines
  // its macros. A build without one keeps the project in force.
  if (!project_.Open()) return ProgramBuildStatus::kProjectUnreadable;
  // The project's own library directory file and BIOS, or the installed ones.
  if (!environment_->UseProjectFiles()) return ProgramBuildStatus::kFailed;
  SetTargetCpu(request.cpu);
  // Every file of the build, the BIOS compile's map and dump included, goes to
  // the output folder or beside the source: never into the installed target
  // files.
  SetOutputFolder(request.outDir.empty() ? fs::path(request.source).parent_path().string() : request.outDir);
  SetProgramNotesBesideSource(false);
  // Without a project the default project's Include BIOS (on) holds; a
  // project in force (the desktop's) gives its own.
  gIncludeBiosFlag = (request.project.empty() && gProject == nullptr) || request.runsImage || ProjectIncludesBios();
  gMainFileName = request.source;
  gBiosSourcePath = environment_->biosSource();
  if (request.epoch) {
    gStoppedClock = *request.epoch;
    gStartupClockHook = StoppedClock;
    gSummaryClockHook = StoppedTicks;
  }
  return ProgramBuildStatus::kBuilt;
}

i16 ProgramBuild::BuildBiosImage() {
  const std::string& folder = request_.biosCacheFolder;
  if (folder.empty() || request_.end != EnvironmentEnd::kResetEverything) return LoadBios(gBiosSourcePath);
  // The key holds the BIOS's text: a save of it stopped part way is finished first.
  if (!SourceReadyToRead(gBiosSourcePath)) return kCompileFailed;
  const std::string key = BiosImageKey(gBiosSourcePath, project_.named());
  if (key.empty()) return LoadBios(gBiosSourcePath);
  const std::string name = BiosImageEntryName(key);
  if (std::optional<std::string> entry = ReadCacheEntry(folder, name)) {
    if (std::optional<BiosImageResult> kept = DecodeBiosImageEntry(*entry, key)) {
      ApplyBiosImageResult(*kept);
      biosImageKept_ = true;
      return kept->built;
    }
  }

  std::vector<LibraryTextRead> reads;
  const std::size_t boxes = environment_->ui().boxes.size();
  const u32 outsideReads = gOutsideInputReads;
  i16 built = 0;
  {
    struct Log {
      explicit Log(std::vector<LibraryTextRead>* reads) { SetLibraryTextLog(reads); }
      ~Log() { SetLibraryTextLog(nullptr); }
    } log(&reads);
    built = LoadBios(gBiosSourcePath);
  }
  // A step that failed, showed a box, read the clock or imported a file is
  // not kept, and the build goes on from it as it is.
  if ((built & kCompileFailed) != 0 || DiagnosticsHoldAnError() || environment_->ui().boxes.size() != boxes ||
      gOutsideInputReads != outsideReads)
    return built;
  const BiosImageResult result = TakeBiosImageResult(built);
  // A folder that cannot be written costs only the time: the build goes on as
  // without the cache.
  if (!WriteCacheEntry(folder, name, EncodeBiosImageEntry(key, reads, result))) return built;

  // The rest of the build starts from the same state whether the result was
  // taken from the cache or just kept there: a fresh session set up for the
  // build, with the result.
  environment_.reset();
  environment_ = std::make_unique<CompileEnvironment>(request_.cpu, false, request_.end);
  if (SetUp() != ProgramBuildStatus::kBuilt) return kCompileFailed;
  // Inputs that changed meanwhile: the step again, as without the cache.
  if (BiosImageKey(gBiosSourcePath, project_.named()) != key) return LoadBios(gBiosSourcePath);
  ApplyBiosImageResult(result);
  return built;
}

ProgramBuildStatus ProgramBuild::Run() {
  ScopedValue startupClock(gStartupClockHook, gStartupClockHook);
  ScopedValue summaryClock(gSummaryClockHook, gSummaryClockHook);
  if (const ProgramBuildStatus set = SetUp(); set != ProgramBuildStatus::kBuilt) return set;

  auto started = std::chrono::steady_clock::now();
  built_ = kCompileFailed;
  try {
    built_ = BuildBiosImage();
    if ((built_ & kCompileFailed) == 0) {
      // The parameter file is read by the first compile; a listing kept or
      // dropped as asked overrides what it says.
      if (request_.keepListing) gCfgCcsvrm = *request_.keepListing ? 1 : 0;
      gCompileBiosFirst = 1;
      ScopedValue targetless(gTargetlessCompile, request_.targetless ? u8{1} : gTargetlessCompile);
      built_ = CompileCurrentFile(request_.targetless ? kBuildToBoard : kBuildToFiles);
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
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kDriver, StateLife::kRun, "driver/program_build",
                                               [] { gStoppedClock = 0; });
}  // namespace

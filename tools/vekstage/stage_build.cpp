#include "tools/vekstage/stage_build.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "codegen/startup_code.h"
#include "codegen/target_cpu.h"
#include "compcore/driver/compile_and_load.h"
#include "compcore/driver/compile_summary.h"
#include "compcore/driver/compiler_config.h"
#include "compcore/driver/compiler_hosts.h"
#include "compcore/driver/project_build_options.h"
#include "compcore/input/app_paths.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/input_foreign_state.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "compcore/project/project.h"
#include "compcore/symbols/symbol_table.h"
#include "image/download_listing.h"
#include "image/image_files.h"
#include "image/output_folder.h"
#include "platform/resource_module.h"
#include "platform/safe_file_write.h"
#include "platform/ui_facade.h"
#include "support/kx_string.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_command.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryDirectoryFile = "Lib.dir";
constexpr const char* kBiosSource = "bios/QuendleBios.c";

void PrintSummary(double seconds) {
  const CompileInfo& i = gCompileInfo;
  auto size = [](u32 start, u32 end) { return end >= start ? end - start : start - end; };
  std::printf("root code   %05X-%05X  %u bytes\n", Addr24ToPhysical(i.rootCodeStart), Addr24ToPhysical(i.rootCodeEnd),
              size(Addr24ToPhysical(i.rootCodeStart), Addr24ToPhysical(i.rootCodeEnd)));
  std::printf("xmem code   %05X-%05X  %u bytes\n", Addr24ToPhysical(i.xmemCodeStart), Addr24ToPhysical(i.xmemCodeEnd),
              i.xmemCodeEnd == 0 ? 0u : size(Addr24ToPhysical(i.xmemCodeStart), Addr24ToPhysical(i.xmemCodeEnd)));
  std::printf("root data   %04X-%04X  %u bytes\n", Addr24Logical(i.rootDataBottom), Addr24Logical(i.rootDataTop),
              size(Addr24Logical(i.rootDataBottom), Addr24Logical(i.rootDataTop)));
  std::printf("xdata       %05X-%05X  %u bytes\n", Addr24ToPhysical(i.xdataStart), Addr24ToPhysical(i.xdataEnd),
              size(Addr24ToPhysical(i.xdataStart), Addr24ToPhysical(i.xdataEnd)));
  std::printf("stack       %04X-%04X\n", i.stackStart, i.stackEnd);
  std::printf("lines       %u\n", i.linesCompiled);
  std::printf("time        %.3f s\n", seconds);
}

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

ScratchFolder::ScratchFolder() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "vekstage.XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

StageCompileEnvironment::StageCompileEnvironment(CpuKind cpu, bool boardBuild)
    : programDir_(ProgramDirectory()),
      ui_(std::make_unique<RecordingUi>()),
      host_(std::make_unique<DefaultLibraryHost>()),
      driver_(std::make_unique<ProgramBuildDriver>()) {
  KxStringInit();
  host_->programDir = programDir_;
  host_->libDirFile = kLibraryDirectoryFile;
  host_->compileBiosFirst = true;
  if (boardBuild) {
    // The application's host: the BIOS compile modes follow the build.
    gLibDirFile = kLibraryDirectoryFile;
    SetLibraryHost(nullptr);
  } else {
    SetLibraryHost(host_.get());
  }
  InstallCompilerHosts();
  // The library index, as the desktop program makes it at its start.
  if (gModuleMaster == nullptr) CreateLibraryMasters();
  // Boxes are kept: a failed build shows them with its diagnostics.
  SetUi(ui_.get());
  SetBuildDriver(driver_.get());
  gTargetCpuKind = cpu;
  SetTargetCpu(cpu);
}

void StageCompileEnvironment::SetLibraryDirectoryFile(const std::string& path) {
  // The stage's own host, or the application's in a board build.
  host_->libDirFile = path;
  gLibDirFile = path;
}

StageCompileEnvironment::~StageCompileEnvironment() {
  SetUi(nullptr);
  SetBuildDriver(nullptr);
  SetLibraryHost(nullptr);
  ResetCompileSession();
  KxStringTerm();
}

std::string StageCompileEnvironment::biosSource() const { return programDir_ + kBiosSource; }

int RunStageBuild(const StageBuildRequest& request, const std::function<int(const StageBuildResult&)>& use) {
  std::string text;
  if (int rc = ReadStageFile(request.source, &text); rc != kStageOk) return rc;
  std::error_code ec;
  std::string source = fs::absolute(request.source, ec).lexically_normal().string();
  std::string outDir = request.outDir;
  if (!outDir.empty() && !fs::is_directory(outDir)) {
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir)) {
      std::fprintf(stderr, "vekstage: %s: cannot make the folder: %s\n", outDir.c_str(),
                   ec ? ec.message().c_str() : "not a folder");
      return kStageNoInput;
    }
  }
  // A program read from a pipe or a device (/dev/stdin) is read once: the
  // compile reads a copy of it under its base name, its files go to DIR or the
  // current folder, and its diagnostics name the path given.
  ScratchFolder copyFolder;
  if (!fs::is_regular_file(source, ec)) {
    std::string copy = copyFolder.path() + "/" + fs::path(source).filename().string();
    if (copyFolder.path().empty() || !WriteFileReplacing(copy, text)) {
      std::fprintf(stderr, "vekstage: %s: cannot keep a copy of the program\n", request.source.c_str());
      return kStageNoInput;
    }
    if (outDir.empty()) outDir = fs::current_path(ec).string();
    source = copy;
  }

  StageCompileEnvironment environment(request.cpu, false);

  // The project is the current one while it builds: the BIOS compile defines
  // its macros.
  struct CurrentProject {
    ~CurrentProject() { gProject.reset(); }
  } current;
  if (!request.project.empty()) {
    gProject = std::make_unique<TVKProject>(request.project);
    if (!gProject->Load()) {
      std::fprintf(stderr, "vekstage: %s: cannot read: no such project file\n", request.project.c_str());
      return kStageNoInput;
    }
    environment.SetLibraryDirectoryFile(ProjectLibraryDirectoryFile(kLibraryDirectoryFile));
  }
  gTargetCpuKind = request.cpu;
  SetTargetCpu(request.cpu);
  // Every file of the build, the BIOS compile's map and dump included, goes to
  // DIR or beside the source: never into the installed target files.
  SetOutputFolder(outDir.empty() ? fs::path(source).parent_path().string() : outDir);
  // Without a project the default project's Include BIOS (on) holds.
  gIncludeBiosFlag = request.project.empty() || request.runsImage || ProjectIncludesBios();
  gMainFileName = source;
  gBiosSourcePath = environment.biosSource();

  ScopedValue startupClock(gStartupClockHook, gStartupClockHook);
  ScopedValue summaryClock(gSummaryClockHook, gSummaryClockHook);
  if (request.epoch) {
    gStoppedClock = *request.epoch;
    gStartupClockHook = StoppedClock;
    gSummaryClockHook = StoppedTicks;
  }

  int used = kStageOk;
  auto started = std::chrono::steady_clock::now();
  i16 built = kCompileFailed;
  std::string stopped;
  try {
    built = LoadBios(gBiosSourcePath);
    if ((built & kCompileFailed) == 0) {
      // The parameter file is read by the first compile; the listing is kept
      // or dropped as asked, whatever it says.
      gCfgCcsvrm = request.keepListing ? 1 : 0;
      gCompileBiosFirst = 1;
      built = CompileCurrentFile(kBuildToFiles);
    }
  } catch (const xErr& e) {
    stopped = e.Text();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  int errors = ReportStageDiagnostics(request.report, source, request.source);
  bool failed = !stopped.empty() || (built & kCompileFailed) != 0 || errors > 0;
  if (!stopped.empty()) std::fprintf(request.report, "-- compile stopped: %s\n", stopped.c_str());
  if (!failed) {
    if (!request.quiet) PrintSummary(seconds);
    if (use) {
      StageBuildResult result;
      result.binaryImage = MakeImageFileName(source, BinaryExtension(gLoadFlags));
      SymbolEntry* exit = LookupSymbol("__xexit", 0, &gGlobalSymTable);
      if (exit != nullptr) result.exitAddress = Addr24Logical(exit->address);
      used = use(result);
    }
  } else {
    for (const RecordingUi::Box& box : environment.ui().boxes) std::fprintf(request.report, "-- %s\n", box.text.c_str());
    if (errors == 0 && stopped.empty()) std::fprintf(request.report, "-- compile failed\n");
  }
  return failed ? kStageFailed : used;
}

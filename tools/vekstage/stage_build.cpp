#include "tools/vekstage/stage_build.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "codegen/branch_emit.h"
#include "compcore/project/project.h"
#include "driver/build_project.h"
#include "driver/compile_summary.h"
#include "driver/program_build.h"
#include "support/addr24.h"
#include "platform/cache_folder.h"
#include "platform/safe_file_write.h"
#include "platform/sanitizer_build.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "tools/vekstage/stage_command.h"

namespace {

namespace fs = std::filesystem;

// The build left to the end of the process, if one was.
const ProgramBuild* gKeptBuild = nullptr;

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

}  // namespace

#ifdef VEK_HAS_ASAN
// The sanitizer's leak check at the end of the process would count a kept
// build's tables as lost: a process that kept one is not checked (builds torn
// down, in the tests that run them in process and after a failed compile, are).
extern "C" int __lsan_is_turned_off() { return gKeptBuild != nullptr ? 1 : 0; }
#endif

int ReportStageProject(const std::string& path, const std::vector<std::string>* refusedValues) {
  if (path.empty()) return kStageOk;
  if (refusedValues == nullptr) {
    std::error_code missing;
    std::fprintf(stderr, "vekstage: %s: cannot read: %s\n", path.c_str(),
                 fs::exists(path, missing) ? "not a project file" : "no such project file");
    return kStageNoInput;
  }
  // Values of the project out of their range: each reported, its default used.
  for (const std::string& refused : *refusedValues) std::fprintf(stderr, "vekstage: %s: %s\n", path.c_str(), refused.c_str());
  return kStageOk;
}

int OpenStageProject(BuildProject& project) {
  if (!project.Open()) return ReportStageProject(project.path(), nullptr);
  const std::vector<std::string> refused = project.refusedValues();
  return ReportStageProject(project.path(), &refused);
}

StageCompilerOptions TakeStageCompilerOptions(StageArgs& args) {
  StageCompilerOptions options;
  options.noBouncers = args.TakeFlag("--no-bouncers");
  ApplyStageCompilerOptions(options);
  return options;
}

void ApplyStageCompilerOptions(const StageCompilerOptions& options) { SetNoBouncers(options.noBouncers); }

std::string StageCacheFolder(StageArgs& args) {
  if (args.TakeFlag("--no-cache")) return {};
  return UserCacheFolder();
}

int RunStageBuild(const StageBuildRequest& request, const std::function<int(const StageBuildResult&)>& use) {
  // The compile reads a regular program itself: its text is not kept here.
  std::string text;
  bool kept = false;
  if (int rc = ReadStageFileUnlessRegular(request.source, &text, &kept, kSourceBound); rc != kStageOk) return rc;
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
  std::optional<ScratchFolder> copyFolder;
  if (!fs::is_regular_file(source, ec)) {
    if (!kept) {
      if (int rc = ReadStageFile(request.source, &text, kSourceBound); rc != kStageOk) return rc;
    }
    copyFolder.emplace();
    std::string copy = copyFolder->path() + "/" + fs::path(source).filename().string();
    if (copyFolder->path().empty() || !WriteFileReplacing(copy, text)) {
      std::fprintf(stderr, "vekstage: %s: cannot keep a copy of the program\n", request.source.c_str());
      return kStageNoInput;
    }
    if (outDir.empty()) outDir = fs::current_path(ec).string();
    source = copy;
  }
  // The compile reads the program itself: the text is not held through it.
  std::string().swap(text);

  ProgramBuildRequest buildRequest;
  buildRequest.cpu = request.cpu;
  buildRequest.source = source;
  buildRequest.project = request.project;
  buildRequest.outDir = outDir;
  buildRequest.keepListing = request.keepListing;
  buildRequest.epoch = request.epoch;
  buildRequest.runsImage = request.runsImage;
  buildRequest.biosCacheFolder = request.cacheFolder;
  auto owned = std::make_unique<ProgramBuild>(buildRequest);
  ProgramBuild& build = *owned;
  // A good build that ends the process leaves its tables to the end of the
  // process, which takes them away more cheaply than the session reset of
  // tearing them down. A failed one is torn down: that closes the files it
  // left open.
  struct KeepToTheEnd {
    std::unique_ptr<ProgramBuild>* build;
    bool keep;
    ~KeepToTheEnd() {
      if (keep) gKeptBuild = build->release();
    }
  } keepToTheEnd{&owned, false};
  const ProgramBuildStatus status = build.Run();
  keepToTheEnd.keep = request.endsProcess && status == ProgramBuildStatus::kBuilt;
  if (status == ProgramBuildStatus::kProjectUnreadable) return ReportStageProject(request.project, nullptr);
  if (const std::optional<OverlongInput>& overlong = build.overlongInput())
    return ReportStageInputTooLong(overlong->path, {overlong->bound.bytes, overlong->bound.what});
  const std::vector<std::string> refused = build.refusedValues();
  ReportStageProject(request.project, &refused);

  const int errors = ReportStageBuildDiagnostics(request.report, source, request.source);
  const std::string& stopped = build.stopped();
  if (!stopped.empty()) std::fprintf(request.report, "-- compile stopped: %s\n", stopped.c_str());
  // The boxes a build shows (a library the directory names but that is
  // missing, for one) are printed whether it failed or not; the box that
  // tells of a good build is the summary's.
  const std::string builtText = LoadResString(kMsgImageFilesWritten);
  for (const RecordingUi::Box& box : build.ui().boxes)
    if (box.text != builtText) std::fprintf(request.report, "-- %s\n", box.text.c_str());
  if (status == ProgramBuildStatus::kFailed) {
    if (errors == 0 && stopped.empty()) std::fprintf(request.report, "-- compile failed\n");
    return kStageFailed;
  }
  if (!request.quiet) PrintSummary(build.seconds());
  if (!use) return kStageOk;
  StageBuildResult result;
  result.binaryImage = build.BinaryImage();
  result.exitAddress = build.ExitAddress();
  return use(result);
}

// The full build (driver/program_build.h) for the compile and exec
// subcommands: the source as given, the diagnostics and the summary printed.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "isa/cpu_kind.h"
#include "platform/types.h"
#include "platform/scratch_folder.h"

// Prints the diagnostics of the last build, each with its own text (without
// the file name and kind the message list shows in front of it): the main
// file SOURCE, and reports made with no file open, under the name GIVEN.
// Returns how many are errors.
int ReportStageDiagnostics(std::FILE* out, const std::string& source, const std::string& given);
// The same for a program's build, which stops past the project's Max Errors
// Shown: the errors up to it, then a line saying that more came.
int ReportStageBuildDiagnostics(std::FILE* out, const std::string& source, const std::string& given);
// A run-time error of the program just compiled, one line on standard error:
// "vekstage COMMAND: run-time error CODE at BB:LLLL: " and the debugger's text
// of it (its message, file and line, or its address).
void ReportStageRuntimeError(const char* command, u8 code, u8 page, u16 address);

// Names the project file given with --project that cannot be read (status
// kStageNoInput; refusedValues null), or each of its values out of range
// (their defaults are used; status kStageOk), on standard error. Nothing for
// an empty path.
int ReportStageProject(const std::string& path, const std::vector<std::string>* refusedValues);
// Opens the project given with --project (driver/build_project.h) and reports
// it as above: kStageOk, or the status to end with.
int OpenStageProject(class BuildProject& project);

struct StageBuildRequest {
  CpuKind cpu = CpuKind::Quendle;
  std::string source;
  std::string project;  // empty: the default project
  std::string outDir;   // empty: beside the source
  bool quiet = false;   // no summary (the diagnostics are printed in any case)
  bool keepListing = false;  // the download listing stays beside the images
  // Builds as at that moment with a stopped clock: the image's time stamp is
  // these seconds and the summary's start and end ticks are 0, so that the
  // same source gives the same image.
  std::optional<std::time_t> epoch;
  std::FILE* report = stdout;  // where the diagnostics go
  // The image is run, so the BIOS goes into it whatever the project's
  // Include BIOS says.
  bool runsImage = false;
  // Where the BIOS image step is kept between builds; empty: not kept.
  std::string cacheFolder;
  // The process ends after this build (and after use, if given).
  bool endsProcess = false;
};

// The compiler options of a subcommand that compiles, taken from its
// arguments: --no-bouncers, the desktop program's "No Bouncers" setting
// (functions in extended memory without root bouncers). They are set at once
// and kept by the builds; a session that starts afresh takes them again.
struct StageCompilerOptions {
  bool noBouncers = false;
};
StageCompilerOptions TakeStageCompilerOptions(class StageArgs& args);
void ApplyStageCompilerOptions(const StageCompilerOptions& options);

// The cache folder of a subcommand that builds: the user's, unless
// --no-cache is among its arguments (taken) or the environment turns it off.
std::string StageCacheFolder(class StageArgs& args);

struct StageBuildResult {
  std::string binaryImage;  // the image file written (the BIOS included)
  unsigned exitAddress = 0;  // root logical address of __xexit (the normal end)
};

// Prints the diagnostics on request.report and, without quiet, the summary on
// standard output.
// Returns kStageOk, kStageFailed (compile errors), kStageNoInput (a file that
// cannot be read) or kStageUsage.
// After a good build, use(result) runs while the build's tables (symbols, debug
// points) still exist; its value is returned.
int RunStageBuild(const StageBuildRequest& request, const std::function<int(const StageBuildResult&)>& use = {});

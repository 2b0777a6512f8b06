// The full compile the desktop program runs, for the compile and exec
// subcommands: the board's BIOS first (for its symbols), then the program
// with its libraries, through the compile entry and the build driver, with
// the target files installed beside the stage tool.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "isa/cpu_kind.h"

// A folder of the run's own, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class RecordingUi;

// The compiler's environment as the desktop program sets it up at its start:
// the library index, the compiler's hosts, the build driver, a recording UI
// and the processor kind. boardBuild: the BIOS compile modes follow the build
// (a compile for a board); otherwise the BIOS is compiled first for its
// symbols only.
class StageCompileEnvironment {
 public:
  StageCompileEnvironment(CpuKind cpu, bool boardBuild);
  ~StageCompileEnvironment();
  // The library directory file the libraries are found through (a project's).
  void SetLibraryDirectoryFile(const std::string& path);
  StageCompileEnvironment(const StageCompileEnvironment&) = delete;
  StageCompileEnvironment& operator=(const StageCompileEnvironment&) = delete;
  // Where the target files are installed (the stage tool's folder).
  const std::string& programDir() const { return programDir_; }
  // The BIOS source the build compiles.
  std::string biosSource() const;
  // The message boxes shown so far.
  const RecordingUi& ui() const { return *ui_; }

 private:
  std::string programDir_;
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<class DefaultLibraryHost> host_;
  std::unique_ptr<class ProgramBuildDriver> driver_;
};

// Prints the diagnostics of the last build, each with its own text (without
// the file name and kind the message list shows in front of it): the main
// file SOURCE, and reports made with no file open, under the name GIVEN.
// Returns how many are errors.
int ReportStageDiagnostics(std::FILE* out, const std::string& source, const std::string& given);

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
};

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

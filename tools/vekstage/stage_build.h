// The full compile the desktop program runs, for the compile and exec
// subcommands: the board's BIOS first (for its symbols), then the program
// with its libraries, through the compile entry and the build driver, with
// the target files installed beside the stage tool.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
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

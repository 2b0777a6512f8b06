// The full build of a program as the desktop program runs it: the board's
// BIOS first (for its symbols), then the program with its libraries, through
// the compile entry and the build driver, in a compile environment of its
// own. The build's tables (diagnostics, symbols, debug points) live as long
// as the build object.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/build_project.h"
#include "driver/compile_environment.h"
#include "isa/cpu_kind.h"
#include "platform/types.h"

struct ProgramBuildRequest {
  CpuKind cpu = CpuKind::Quendle;
  std::string source;        // the file compiled (absolute)
  std::string project;       // empty: the default project
  std::string outDir;        // empty: beside the source
  // The download listing stays beside the images, or not; unset, the
  // parameter file's ccsvrm decides.
  std::optional<bool> keepListing;
  // Builds as at that moment with a stopped clock: the image's time stamp is
  // these seconds and the summary's start and end ticks are 0, so that the
  // same source gives the same image.
  std::optional<std::time_t> epoch;
  // The image is run, so the BIOS goes into it whatever the project's
  // Include BIOS says.
  bool runsImage = false;
  // Built as into a board, for the project's targetless board and with no
  // link: the image goes to the source's .bin and .HEX files.
  bool targetless = false;
  // What the build's end resets (a program that builds many times keeps its
  // run state).
  EnvironmentEnd end = EnvironmentEnd::kResetEverything;
  // Where the BIOS image step's result is kept between builds (empty: it is
  // compiled every time). Only for a build that starts from the start-up
  // state of a session and resets everything at its end, as the stage tool's
  // do: the step's key holds the inputs that such a build can change.
  std::string biosCacheFolder;
};

// True when the diagnostics list of the last compile holds an error.
bool DiagnosticsHoldAnError();

enum class ProgramBuildStatus {
  kBuilt,               // the image files are written
  kFailed,              // compile errors, the compile stopped, or a file the project names is missing
  kProjectUnreadable,   // the project file cannot be read: nothing compiled
};

class ProgramBuild {
 public:
  explicit ProgramBuild(const ProgramBuildRequest& request);
  ~ProgramBuild();
  ProgramBuild(const ProgramBuild&) = delete;
  ProgramBuild& operator=(const ProgramBuild&) = delete;

  ProgramBuildStatus Run();

  // After Run: the text of the exception that stopped the compile (empty
  // when none did), the compile's result bits and its time.
  const std::string& stopped() const { return stopped_; }
  i16 built() const { return built_; }
  double seconds() const { return seconds_; }
  // Whether the BIOS image step was taken from the cache.
  bool biosImageKept() const { return biosImageKept_; }
  // The project's values it did not take (out of range, a faulty Defines text).
  std::vector<std::string> refusedValues() const { return project_.refusedValues(); }
  // After a build that failed before it compiled: the file the project names
  // that is longer than its bound, if one was.
  const std::optional<OverlongInput>& overlongInput() const { return environment_->overlongInput(); }
  // The message boxes the build showed.
  const RecordingUi& ui() const { return environment_->ui(); }
  // After a good build: the image file written (the BIOS included) and the
  // root logical address of __xexit (the normal end; 0 when missing).
  std::string BinaryImage() const;
  unsigned ExitAddress() const;

 private:
  // The build's settings in the session (project, its files, processor,
  // folders, clocks): kBuilt when ready, kProjectUnreadable, or kFailed when
  // a file the project names cannot be read (a box names it).
  ProgramBuildStatus SetUp();
  // The BIOS image step, from the cache when it holds it.
  i16 BuildBiosImage();

  ProgramBuildRequest request_;
  BuildProject project_;
  std::unique_ptr<CompileEnvironment> environment_;
  std::string stopped_;
  i16 built_ = 0;
  double seconds_ = 0;
  bool biosImageKept_ = false;
};

// What a load into a board needs before the link opens: the pass phrase read
// from its file (held only as a digest, wiped at the end), a scratch folder
// for the compile's files, the compile environment of a board build and the
// loader files installed beside the program. Outlives the settings it fills.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "driver/compile_environment.h"
#include "isa/cpu_kind.h"
#include "link/challenge.h"
#include "platform/scratch_folder.h"
#include "session/program_load.h"

enum class BoardLoadSetupStatus {
  kReady,
  kPassPhraseUnreadable,  // the pass phrase file cannot be read
  kPassPhraseBlank,       // its first line is empty
  kNoScratchFolder,       // the folder for the compile's files cannot be made
  kProjectFileMissing,    // the project's library directory file or BIOS cannot be read or is over its bound (a box names it)
};

class BoardLoadSetup {
 public:
  // end: what the compile environment's end resets (driver/compile_environment.h).
  // notesBesideSource: the program's map and debug-point dump go beside its
  // source (the desktop program's loads), not into the scratch folder.
  explicit BoardLoadSetup(CpuKind cpu, EnvironmentEnd end = EnvironmentEnd::kResetEverything,
                          bool notesBesideSource = false);
  ~BoardLoadSetup();
  BoardLoadSetup(const BoardLoadSetup&) = delete;
  BoardLoadSetup& operator=(const BoardLoadSetup&) = delete;

  // Fills the settings' pass phrase, loader files, BIOS source and
  // processor; the loaders not given are the installed ones of the processor.
  // The library directory file and the BIOS are the project's in force
  // (driver/compile_environment.h).
  BoardLoadSetupStatus Prepare(const std::optional<std::string>& passFile,
                               const std::optional<std::string>& coldLoader,
                               const std::optional<std::string>& pilotBios, ProgramLoadSettings* settings);
  // After a Prepare that came as far as the compile (ready, or a project file
  // missing).
  const CompileEnvironment& environment() const { return *environment_; }

 private:
  CpuKind cpu_;
  EnvironmentEnd end_;
  bool notesBesideSource_;
  Md5Digest digest_{};
  ScratchFolder scratch_;
  std::unique_ptr<CompileEnvironment> environment_;
};

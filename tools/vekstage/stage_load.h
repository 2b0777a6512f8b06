// What `vekstage load` and `vekstage debug` share before the link opens.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "isa/cpu_kind.h"
#include "link/challenge.h"
#include "link/program_load.h"
#include "tools/vekstage/stage_build.h"

// HOST or HOST:PORT (the port 1 to 65535, 4244 when not given); an IPv6
// address alone or as [ADDRESS]:PORT.
bool ParseTcpTarget(const std::string& text, TcpSettings* tcp);

// The pass phrase read from its file (held only as a digest, wiped at the
// end), a scratch folder for the compile's files, the compile environment and
// the loader files beside the stage tool. Outlives the settings it fills.
class StageLoadSetup {
 public:
  StageLoadSetup(const char* command, CpuKind cpu);
  ~StageLoadSetup();
  StageLoadSetup(const StageLoadSetup&) = delete;
  StageLoadSetup& operator=(const StageLoadSetup&) = delete;

  // kStageOk, or the status to end with (the reason on standard error).
  int Prepare(const std::optional<std::string>& passFile, const std::optional<std::string>& coldLoader,
              const std::optional<std::string>& pilotBios, ProgramLoadSettings* settings);
  const StageCompileEnvironment& environment() const { return *environment_; }

 private:
  std::string command_;
  CpuKind cpu_;
  Md5Digest digest_{};
  ScratchFolder scratch_;
  std::unique_ptr<StageCompileEnvironment> environment_;
};

// One compile of a program text through the unit compile loop, without the
// build driver: the compiler's tables and hosts, the input, the emit caches
// with a fixed set of origins, and the end of the output. The stage tool and
// the front end's tests compile with it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/compiler_hosts.h"
#include "compcore/input/seam_line_sources.h"
#include "isa/cpu_kind.h"

// The origins a compile without a BIOS starts with: root code from 00:0000,
// static variables downward from 00:DFFF, extended-memory code at 72:E000,
// watch code at 00:CC00.
extern const char* const kUnitCompileOrigins[4];

class UnitCompileSession {
 public:
  // Starts a fresh session (every module reset) for the processor.
  UnitCompileSession(CpuKind cpu, const std::string& fileName, const std::string& text);
  ~UnitCompileSession();
  UnitCompileSession(const UnitCompileSession&) = delete;
  UnitCompileSession& operator=(const UnitCompileSession&) = delete;

  // Compiles the whole text and ends the output; false when the compile was
  // stopped (a fatal error), with the reason in stopReason.
  bool Run();
  std::string stopReason;

 private:
  MemoryProgramText program_;
  MemoryLibraries libraries_;
  std::FILE* listing_ = nullptr;
  std::optional<AsmReportsToDiagnostics> asmReports_;
};

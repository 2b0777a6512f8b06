/*
 * Compiles one source text held in memory as a full flash build, with an empty library and a
 * temporary listing. The constructor sets up the compiler's global state, Run takes the unit
 * through to its finished output, and the destructor detaches and resets what was set up. Because
 * that state is global, two sessions must not overlap.
 */
#include "driver/unit_compile_session.h"

#include <cstdio>

#include "asm/asm_names.h"
#include "codegen/asm_session.h"
#include "codegen/target_cpu.h"
#include "driver/compile_output_end.h"
#include "driver/compiler_config.h"
#include "driver/compiler_hosts.h"
#include "driver/compiler_tables.h"
#include "frontend/unit_loop.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "isa/cpu_kind.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/session_reset.h"
#include "support/xerr.h"

// The constructor pairs these by index with origin kinds 1, 4, 2 and 3, so the order here matters.
const char* const kUnitCompileOrigins[4] = {
    "rootcode 0x00 0x0000 0x6000 apply",
    "rootdata 0x00 0xDFFF 0x1000 apply",
    "xmemcode 0x72 0xE000 0x1000 apply",
    "watcode 0x00 0xCC00 0x0200 apply",
};

UnitCompileSession::UnitCompileSession(CpuKind cpu, const std::string& fileName, const std::string& text)
    : program_(text) {
  BeginAsmSession(cpu);
  asmReports_.emplace();
  InstallCompilerHosts();
  SetAsmNameTable(nullptr);
  gCfgSym = 2000;
  InitCompilerTables();
  SetTargetCpu(cpu);
  // The prologue's header: an empty library stands in for it.
  libraries_.AddLibrary(gDefaultUseFile, "");
  SetProgramText(&program_);
  SetLibraryServices(&libraries_);
  gMainFileName = fileName;
  gLoadFlags = kLoadListing | kLoadFlash;
  gCompileKind = CompileKind::kFullBuild;
  // tmpfile can return null, hence the destructor's test before closing; the file is removed once
  // closed.
  listing_ = std::tmpfile();
  AttachDownloadListing(listing_);
  SelectEmitCacheSet();
  ParseOriginDirective(1, gRootCodeCache, kUnitCompileOrigins[0]);
  ParseOriginDirective(4, gVariableCachePtr, kUnitCompileOrigins[1]);
  ParseOriginDirective(2, gXmemCodeCache, kUnitCompileOrigins[2]);
  ParseOriginDirective(3, gWatchCodeCache, kUnitCompileOrigins[3]);
  gCurrentCodeCache = gRootCodeCache;
  gCurrentDataCache = gRootCodeCache;
  ResetDirectiveStacks();
  BeginInputCompile();
  SetDiagnosticFile(fileName.c_str(), 1);
}

UnitCompileSession::~UnitCompileSession() {
  // The globals point at the listing and at members of this object, so they are cleared before
  // those go away.
  AttachDownloadListing(nullptr);
  if (listing_ != nullptr) std::fclose(listing_);
  SetProgramText(nullptr);
  SetLibraryServices(nullptr);
  ResetCompileSession();
}

// True means that nothing was thrown; gErrorCount is not consulted. After false, stopReason is
// empty for xCCErrOvflo and holds the error's text for another xErr.
bool UnitCompileSession::Run() {
  try {
    CompileUnit();
    ClearBlockStack();
    EndProgramInput();
    FinishCompileOutput();
  } catch (const xCCErrOvflo&) {
    stopReason.clear();
    return false;
  } catch (const xErr& e) {
    stopReason = e.Text();
    return false;
  }
  return true;
}

#include "driver/run_compile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "codegen/code_cache_select.h"
#include "codegen/compile_modes.h"
#include "driver/build_hooks.h"
#include "driver/build_options.h"
#include "driver/compile_summary.h"
#include "driver/compiler_config.h"
#include "driver/compiler_tables.h"
#include "driver/startup_of_build.h"
#include "frontend/board_macros.h"
#include "codegen/memory_config.h"
#include "codegen/startup_code.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/builtin_macros.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/directives.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_line_sources.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/function_records.h"
#include "compcore/symbols/symbol_table.h"
#include "image/build_flags.h"
#include "image/debug_points.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "isa/cpu_kind.h"
#include "image/memory_map.h"
#include "image/origins.h"
#include "support/scoped_value.h"
#include "platform/file_read.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "support/xerr.h"

ADDR24 gMainAddress = 0;
ADDR24 gWatchCodeStart = 0;
ADDR24 gWatchDataStart = 0;
u8 gWatchFunctionFlags[3] = {};
const std::string* gWatchSourceText = nullptr;

namespace {

void ResetRunCompile() {
  gMainAddress = 0;
  gWatchSourceText = nullptr;
  gWatchCodeStart = 0;
  gWatchDataStart = 0;
  std::fill(gWatchFunctionFlags, gWatchFunctionFlags + 3, 0);
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/run_compile", ResetRunCompile);

u32 ClearTopByte(u32 address) { return address & 0xFFFF; }

// Compile flags spread into the compiler's globals.
void SpreadCompileFlags(u8 flags) {
  gCompileKind = (flags & kCompileFlagWatch) != 0 ? CompileKind::kWatch : CompileKind::kFullBuild;
  gDefaultFuncFlags[0] = 0;
  if (flags & kCompileFlagIndexChecks) gDefaultFuncFlags[0] |= 0x04;
  if (flags & kCompileFlagPointerChecks) gDefaultFuncFlags[0] |= 0x08;
  if (flags & kCompileFlagStackChecks) gDefaultFuncFlags[0] |= 0x02;
  gDefaultFuncFlags[1] = (flags & kCompileFlagOptimiseSize) ? 0x10 : 0;
  if (IsWatchCompile()) {
    // A watch compile reads its function with the function's own flags.
    gDefaultFuncFlags[0] = static_cast<u8>((gWatchFunctionFlags[0] & ~0x0E) | gDefaultFuncFlags[0]);
    gDefaultFuncFlags[1] = gWatchFunctionFlags[1];
    gDefaultFuncFlags[2] = gWatchFunctionFlags[2];
  }
  gSeriousWarningsOn = (flags & kCompileFlagSeriousWarnings) ? 1 : 0;
  gTrivialWarningsOn = (flags & kCompileFlagTrivialWarnings) ? 1 : 0;
}

// An image for RAM: without an origin of its own, the extended-memory code
// follows the RAM, or the xmem code bound when one is set (an origin places
// it, as in a flash image). The root code stays where the compile placed
// it, after the start-up code in the root origin: the RAM page number taken
// as a physical address would put main in the extended-memory window.
void PlaceRamImage(u32 xmemCodeBound) {
  EmitCacheSet& caches = DriverCaches();
  if (caches.xmem.origin != nullptr) return;
  u32 ramPage = static_cast<u32>(gCfgRams - gCfgLogr);
  if (xmemCodeBound == 0) {
    caches.xmem.RestartAt(MakeAddr24(ramPage & 0xFF, gXmemWindowStart));
  } else {
    u32 afterRam = static_cast<u32>(gCfgRams) * 4096 + 0xC000;
    u32 physical = afterRam > xmemCodeBound ? afterRam : ((xmemCodeBound + 1 + 255) & ~0xFFu);
    caches.xmem.RestartAt(PhysicalToAddr24(physical));
  }
}

// The board's flash and the RAM a RAM image may fill, as far as the build
// knows them.
void NoteBoardMemory() {
  gBoardMemory.flashSize = static_cast<u32>(gBoard.flashUnits) * 32 * 1024;
  gBoardMemory.flashTopReserved = gBoard.idBlockSize > 0 ? static_cast<u32>(gBoard.idBlockSize) : 0;
  gBoardMemory.ramImageEnd = static_cast<u32>(static_cast<u16>(gCfgRame)) * 4096;
}

void ComputeFlashLayout() {
  gFlashCodeLimit = static_cast<u16>((gCfgRoms + gCfgRomx) * 4096);
  gFlashXdataBase = static_cast<u32>(gCfgRams + gCfgLogx - gCfgLogr) * 4096;
  // The Z180 declares no origins: its extended-memory code goes to the flash
  // above the cap on the root code.
  if (gTargetCpuKind != CpuKind::Quendle) DriverCaches().xmem.RestartAt(PhysicalToAddr24(gFlashCodeLimit));
}

// The end of the extended-memory code: the highest used address of its
// origins, or where the cache stands when it has none (the Z180).
ADDR24 XmemCodeTop() {
  if (gXmemCodeCache->origin == nullptr && gXmemCodeCache->started != 0) return gXmemCodeCache->current;
  return HighestUsedAddress(2);
}

// Where the root code starts in the summary: before the BIOS has declared its
// origins (and on the Z180, which declares none) plainly at 0, which is no
// missing origin.
ADDR24 RootCodeSummaryStart() {
  if (gVariableCachePtr == nullptr || gVariableCachePtr->origin == nullptr) return 0;
  return Addr24InCurrentOrigin(0);
}

void FillSummaryStart(bool biosCode) {
  CompileInfo& info = gCompileInfo;
  info.rootCodeStart = info.rootCodeEnd = RootCodeSummaryStart();
  if (biosCode) info.rootDataTop = gVariableCachePtr->current;
  info.xmemCodeStart = info.xmemCodeEnd = XmemCodeTop();
  info.xdataStart = info.xdataEnd = Hooks().XdataAddress();
  info.auxStackStart = gMemoryMap.astkFirst;
  info.auxStackEnd = static_cast<u16>(gMemoryMap.astkLast + 1);
  info.freeStart = gMemoryMap.freeFirst;
  info.freeEnd = gMemoryMap.freeLast;
  info.heapStart = gMemoryMap.heapFirst;
  info.heapEnd = gMemoryMap.heapLast;
}

u16 StackStartFromMacro() {
  const char* body = LookupMacroBody("STACKORG");
  if (body == nullptr) return 0xD000;
  return static_cast<u16>(std::strtoul(body, nullptr, 0));
}

// The kind of the root variable origins (#rvarorg).
constexpr i32 kRootDataOriginKind = 4;

// The first root data origin's start, or no address without one.
ADDR24 RootDataOriginStart() {
  for (const OriginDirective& o : gOrigins.origins)
    if (o.kind == kRootDataOriginKind) return o.start;
  return gNoAddress;
}

void FillSummaryEnd(bool biosCode) {
  CompileInfo& info = gCompileInfo;
  // A BIOS's root data starts where its root data origin puts it, or
  // without one (the Z180) where its data origin directive does.
  if (biosCode && RootDataOriginStart() != gNoAddress) {
    info.rootDataTop = RootDataOriginStart();
  } else if (biosCode && gStaticVarsStart != gNoAddress) {
    info.rootDataTop = gStaticVarsStart;
  }
  info.stackStart = StackStartFromMacro();
  info.stackEnd = 0xDFFF;
  if (gXmemCodeCache->origin != nullptr) info.xmemCodeStart = gXmemCodeCache->origin->start;
  info.xmemCodeEnd = XmemCodeTop();
  info.rootCodeEnd = ClearTopByte(gRootCodeCache->current);
  info.rootCodeStart = ClearTopByte(info.rootCodeStart);
  info.rootDataBottom = gVariableCachePtr->current;
  info.xdataStart = Hooks().XdataAddress();
  info.xdataEnd = Hooks().XdataEnd();
  info.linesCompiled = static_cast<u32>(gLinesFetched);
  info.endTime = info.startTime == 0xFFFFFFFFu ? 0xFFFFFFFFu : SummaryTime(true);
}

// The program text: a modified editor buffer of the file, or the file itself
// with the built-in macros of a file; an unreadable file compiles as empty.
std::unique_ptr<MemoryProgramText> ChooseProgramText() {
  if (IsWatchCompile() && gWatchSourceText != nullptr) return std::make_unique<MemoryProgramText>(*gWatchSourceText);
  std::string text;
  if (!Hooks().ModifiedEditorText(gMainFileName, &text)) {
    if (ReadRegularFile(gMainFileName, &text) != FileReadStatus::kRead) text.clear();
    DefineBuiltinMacros(0, 0, 0);
  }
  return std::make_unique<MemoryProgramText>(text);
}

// A name the global symbol table declares gets its address there, so that the
// programs compiled after this BIOS find it, and in the fixups of this compile.
void DefineDeclaredSymbol(const char* name, ADDR24 address) {
  SymbolEntry* entry = LookupSymbol(name, 0, &gGlobalSymTable);
  if (entry == nullptr) return;
  DefineSymbol(name, address, kFixGlobal);
  NoteSymbolChange(entry);
  entry->address = address;
  entry->value = 1;
}

// main (biosmain in BIOS code) becomes the start address; a BIOS defines the
// parameter block and the time stamp its programs refer to.
void ResolveEntryPoints(bool biosCode) {
  if (!gCompilingBios) {
    const char* entry = biosCode ? "biosmain" : "main";
    // Used by the start-up code, not by a line: a missing main names no line.
    ReportsForWholeProgram wholeProgram;
    gMainAddress = ReferenceSymbol(entry, Addr24InCurrentOrigin(0), 2, 0, 0, nullptr);
    SelectCodeCache(gRootCodeCache->current);
    return;
  }
  // The programs' start-up code calls what this BIOS defines (alloc_h among
  // them): measured now, its parameter block lies where their compiles will
  // put it.
  {
    ScopedValue word(gImageSkipWordOffset, gImageSkipWordOffset);
    ScopedValue stamp(gImageSkipLongOffset, gImageSkipLongOffset);
    StartupCodeSizeOfBuild();
  }
  const ADDR24 param = MakeAddr24(0, ProgramStartupBase(Addr24Logical(gRootCodeCache->current))) +
                       static_cast<ADDR24>(gStartupParamOffset);
  DefineDeclaredSymbol("prog_param", param);
  // After the block: the CRC word, then the time stamp.
  DefineDeclaredSymbol("vk_timestamp", param + static_cast<ADDR24>(kCompileInfoBytes + 2));
}

// What every way out of a stopped or failed compile does.
void CleanUpAfterFailure(bool listingToo) {
  gRootCodeCache->Reset();
  gXmemCodeCache->Reset();
  gWatchCodeCache->Reset();
  gVariableCachePtr->Reset();
  gCurrentDataCache->Reset();
  if (gCompileKind == CompileKind::kFullBuild) FillSummaryEnd(gBiosCodeMode != 0);
  SetDiagnosticFile(LoadResString(kMsgNoFileName), 0);
  CheckUnresolved(7);
  if (listingToo && (gLoadFlags & kLoadListing)) FinishDownloadListing(0);
  Hooks().FreeReversedArguments();
}

}  // namespace

u8 CompileFlagsFromConfig() {
  u8 flags = 0;
  if (gCfgIndex) flags |= kCompileFlagIndexChecks;
  if (gCfgPtr) flags |= kCompileFlagPointerChecks;
  if (gCfgStack) flags |= kCompileFlagStackChecks;
  if (gCfgSize) flags |= kCompileFlagOptimiseSize;
  if (gCfgWarn >= 1) flags |= kCompileFlagSeriousWarnings;
  if (gCfgWarn >= 2) flags |= kCompileFlagTrivialWarnings;
  return flags;
}

i16 RunCompile(ADDR24 rootCodeStart, ADDR24 rootDataStart, ADDR24 watchCodeStart, ADDR24 watchDataStart,
               u8 compileFlags) {
  ClearBlockStack();
  if (gCompilingBios) gDataWaitsUsed = false;
  Hooks().EnsureJumpRecordMap();

  gXmemWindowStart = static_cast<u32>(gCfgLogx) * 4096;
  SpreadCompileFlags(compileFlags);
  if (gCompileKind == CompileKind::kFullBuild)
    InitCompilerTables();
  else
    ResetCompilerPass();
  if (gCompilingBios) SelectBiosCompile();

  EmitCacheSet& caches = DriverCaches();
  caches.root.RestartAt(rootCodeStart);
  caches.variables.RestartAt(rootDataStart);
  gWatchCodeStart = watchCodeStart;
  gWatchDataStart = watchDataStart;

  if (gCompileKind == CompileKind::kFullBuild) {
    NoteBoardMemory();
    if ((gLoadFlags & kLoadFlash) == 0)
      PlaceRamImage(gBuildOptions.xmemCodeTop);
    else
      ComputeFlashLayout();
    Hooks().SetXdataAddress(PhysicalToAddr24(static_cast<u32>(gCfgRame) * 4096));
  }
  // Code without an origin stops where the processor's memory configuration
  // ends it (the flash layout above is in place by now).
  std::optional<u16> rootTop = gMemoryConfiguration->RootCodeTop();
  caches.root.top = rootTop ? std::optional<u32>(*rootTop) : std::nullopt;
  caches.xmem.top = gMemoryConfiguration->XmemCodeTop();

  bool biosCode = gBiosCodeMode != 0;
  SelectEmitCacheSet();
  if (biosCode) {
    for (EmitCache* cache : {static_cast<EmitCache*>(&caches.root), static_cast<EmitCache*>(&caches.xmem),
                             static_cast<EmitCache*>(&caches.watch), static_cast<EmitCache*>(&caches.variables),
                             static_cast<EmitCache*>(&caches.watchVariables)})
      cache->ArmNoOriginWarning();
  }

  if (gCompileKind == CompileKind::kFullBuild) {
    FillSummaryStart(biosCode);
    if ((gLoadFlags & kLoadListing) && StartDownloadListing(gMainFileName.c_str(), gCompilingBios) != 0) return 0;
    Hooks().ResetMemmapStacks();
  }
  gRootAddrDirectory.Clear();
  gWindowAddrDirectory.Clear();

  i32 symbolMark = gGlobalSymMark;
  std::unique_ptr<MemoryProgramText> program;
  try {
    SelectCodeCache(gRootCodeCache->current);
    program = ChooseProgramText();
    SetProgramText(program.get());
    Hooks().CompileUnit();
    // No statement is compiled again now: the points of the last ones are kept.
    if (gCompileKind == CompileKind::kFullBuild) SaveDebugPointState();

    if (gCompileKind == CompileKind::kFullBuild) {
      OriginCollision collision(gOrigins.origins);
      collision.CheckOriginOverlaps();
    }
    FinishCompileCaches(IsWatchCompile(), false);
    SelectCodeCache(gRootCodeCache->current);
    SetCodeExtent(Addr24Logical(gRootCodeCache->current), Addr24Logical(gVariableCachePtr->current));
    if (biosCode) gMemoryMap.codeStart = Addr24Logical(gRootCodeCache->current);

    SetDiagnosticFile(LoadResString(kMsgNoFileName), 0);
    if (gCompilingBios) {
      gXmemCodeCache->EnsureRoom();
      gRootCodeCache->EnsureRoom();
      gVariableCachePtr->EnsureRoom();
    }
    if (gCompileKind == CompileKind::kFullBuild) {
      FillSummaryEnd(biosCode);
      ResolveEntryPoints(biosCode);
    }
    CheckUnresolved(gErrorCount == 0 ? 3 : 7);
    gGlobalSymMark = gGlobalSymTable.fill;
    Hooks().FreeReversedArguments();
    SetProgramText(nullptr);
    return static_cast<i16>(Hooks().StackVariableUses() + 1);
  } catch (const xCCErrOvflo&) {
    SetProgramText(nullptr);
    CleanUpAfterFailure(true);
    if (IsWatchCompile()) gGlobalSymMark = symbolMark;
    return 0;
  } catch (...) {
    SetProgramText(nullptr);
    CleanUpAfterFailure(gCompileKind == CompileKind::kFullBuild);
    throw;
  }
}

void ReportIncludeNotSupported() { ReportErrorHere(kMsgIncludeNotSupported); }

u32 GetFlashSize() {
  std::string name = "FLASH_SIZE";
  std::string number;
  // A macro chain that loops ends when a name comes back.
  for (int step = 0; step < 256; ++step) {
    const char* body = LookupMacroBody(name.c_str());
    if (body == nullptr) break;
    std::string text(body);
    size_t first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) number = text;
    if (text == name || text.empty()) break;
    name = text;
  }
  if (number.empty()) return 0;
  return static_cast<u32>(std::strtoul(number.c_str(), nullptr, 0)) * 4096;
}

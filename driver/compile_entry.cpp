/*
 * Runs a compile request from the environment down to the installed build driver and keeps the
 * state that decides whether the compiler must be set up or the BIOS or program built again. A
 * request passes the library directory check, then a BIOS run if one is asked for, then the
 * program's run; set-up happens separately, when PrepareCompiler or InitCompiler is called. Set-up
 * moves gCompilerInitState from nothing, through parameter file read, to ready, and stays at the
 * middle step while the library directory cannot be read. The option getters and setters work on
 * the same gCfg values that the parameter file fills, so they trigger that read first. A driver
 * must be installed before the first compile.
 */
#include "driver/compile_entry.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "frontend/board_state.h"
#include "driver/compiler_config.h"
#include "driver/compiler_tables.h"
#include "compcore/input/char_class.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/status_line.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "compcore/project/project_live_options.h"
#include "image/compile_outputs.h"
#include "image/memory_map.h"
#include "platform/file_identity.h"
#include "platform/resource_module.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/error_box.h"
#include "support/file_utils.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"
#include "support/xerr.h"

u8 gRebuildNeeded = 0;
u8 gCompileBiosFirst = 0;
i16 gCompileMemoryKind = 0;
u8 gCompilerInitState = 0;
std::string gCompilerConfigPath;
std::string gBiosSourcePath;
BiosSignature gBiosSignature;

namespace {

// Not owned: whoever installs the driver keeps it alive and sets this back to null before
// destroying it.
BuildDriver* gBuildDriver = nullptr;

enum : u8 { kInitNothing = 0, kInitConfigRead = 1, kInitReady = 3 };
constexpr const char* kConfigFileName = "vek.cfg";

// Packs four options into one word so that they can be compared at once. With index and stack at 1
// and the others at 0 the result is 2 + 8 = 10. The bits stay apart only while each option is 0 or
// 1: an index of 2 would give 4, the same as ptr at 1.
u16 OptionBits() {
  return static_cast<u16>(gCfgIndex * 2 + gCfgPtr * 4 + gCfgStack * 8 + gCfgSize * 16);
}

// The first vek.cfg that can be read and written: program directory, then
// start directory. Without one it is made in the start directory, never
// beside the program, whose folder every run and user shares.
std::string FindConfigPath() {
  const std::string start = CurrentDirectory() + "/";
  for (const std::string& dir : {ProgramDirectory(), start}) {
    std::string path = dir + kConfigFileName;
    // Write access is asked for as well because WriteCompilerConfigFile later saves to this same
    // path; a read-only file is passed over.
    if (access(path.c_str(), R_OK | W_OK) == 0) return path;
  }
  return start + kConfigFileName;
}

void ReportRefusedConfigValues() {
  for (const ConfigRefusal& r : TakeConfigRefusals())
    StatusLine(0, LoadResString(kMsgConfigValueRefused), r.key.c_str(), r.value, r.kept);
}

// Looked for as the library reader looks for it: the current directory, then
// the program directory, so both agree on whether it exists.
std::FILE* OpenLibraryDirectoryFile(std::string* found) {
  return SearchOpenFile(LibHost().LibDirFile(), LibHost().ProgramDir(), "", "r", 0, found);
}

// The library directory file as the box names it: a relative name with the
// folders it was looked for in, as the library reader looks.
std::string MissingLibraryDirectoryName() {
  const std::string& name = LibHost().LibDirFile();
  if (name.starts_with('/')) return name;
  // A set gLibBaseDir takes the place of the current directory. For the name "a.dir", base "/work"
  // and program directory "/opt/p/" the box shows "a.dir (looked for in /work/ and in /opt/p/)".
  std::string here = gLibBaseDir.empty() ? CurrentDirectory() : gLibBaseDir;
  if (!here.empty() && here.back() != '/') here += '/';
  return name + " (looked for in " + here + " and in " + LibHost().ProgramDir() + ")";
}

void ShowMissingLibraryDirectory() {
  ClearDiagnostics();
  Ui().CloseProgressBox();
  ShowNumberedErrorBox(kMsgNoLibraryDirectory, MissingLibraryDirectoryName());
}

bool Readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// A source file that cannot be read is an error box, never an empty compile.
bool CheckSourceReadable(const std::string& path) {
  if (Readable(path)) return true;
  Ui().CloseProgressBox();
  ShowNumberedErrorBox(kMsgSourceUnreadable, path);
  return false;
}

i16 RunDriver(const std::string& mainFile, i16 mode) {
  // A missing driver is a set-up error and throws, while an unreadable source is reported in a box
  // and comes back as a failed result.
  if (gBuildDriver == nullptr) VEK_THROW(xInternal);
  if (!CheckSourceReadable(mainFile)) return kCompileFailed;
  return gBuildDriver->CompileAndLoad(mainFile, mode);
}

}  // namespace

void SetBuildDriver(BuildDriver* driver) { gBuildDriver = driver; }

std::string FoundLibraryDirectoryFile() {
  std::string found;
  std::FILE* file = OpenLibraryDirectoryFile(&found);
  if (file == nullptr) return {};
  std::fclose(file);
  return found;
}

bool CheckLibraryDirectoryFile() {
  if (!FoundLibraryDirectoryFile().empty()) return true;
  ShowMissingLibraryDirectory();
  return false;
}

i16 CompileCurrentFile(i16 mode) {
  if (!CheckLibraryDirectoryFile()) return kCompileFailed;
  gCompileMemoryKind = gInRam;
  // The BIOS compiled first for the program writes none of its outputs over it.
  const CompileInputScope program({gMainFileName});
  // The BIOS goes through the same driver as the program, with gMainFileName swapped for the
  // length of the inner block. The program's name therefore has to be captured in the scope above
  // before the swap.
  if (gCompileBiosFirst) {
    i16 result = kCompileFailed;
    {
      // The BIOS compiles silently under its own name; both come back on every way out.
      ScopedValue mainFile(gMainFileName, gBiosSourcePath);
      ScopedValue compilingBios(gCompilingBios, 1);
      ScopedValue quiet(gStatusLinesQuiet, 1);
      result = RunDriver(gMainFileName, mode);
    }
    ResumeStatusLines();
    ShowMissingEntriesFoundQuietly();
    // Only the failure bit stops the build: a BIOS result of 1 goes on to the program, 2 or 3
    // returns here. That return leaves gCompileBiosFirst set, so the next request compiles the
    // BIOS again.
    if (result & kCompileFailed) return result;
  }
  if (!Ui().ProgressBoxShown()) Ui().ShowProgressBox("", "");
  gCompileBiosFirst = 0;
  ResumeStatusLines();
  // The program's compile stops past the errors the project shows.
  ScopedValue<u8> errorLimit(gStopPastErrorLimit, 1);
  return RunDriver(gMainFileName, mode);
}

// Returns 0 when the compiler is ready and 1 when it is not. An xErr becomes 1 here; other
// exception types pass through to the caller.
i16 PrepareCompiler() {
  gCompileAborted = 0;
  try {
    // Without the library directory nothing can be compiled: the box says
    // which file was looked for where.
    if (gCompilingBios && ReadLibraryDirectory(LibHost().ProgramDir()) != 0) {
      ShowMissingLibraryDirectory();
      return 1;
    }
    return InitCompiler();
  } catch (const xErr&) {
    return 1;
  }
}

void ReadCompilerConfigOnce() {
  if (!CompilerConfigRead()) {
    gCompilerConfigPath = FindConfigPath();
    ReadCompilerConfig(gCompilerConfigPath.c_str());
    ReportRefusedConfigValues();
  }
  // Raises the state from nothing only, so a call after complete set-up does not take it back a
  // step.
  if (gCompilerInitState == kInitNothing) gCompilerInitState = kInitConfigRead;
}

// Safe to call before each compile: the parameter file and library directory are skipped once
// done, while the character classes and compiler tables are set up on each call.
i16 InitCompiler() {
  BuildCharClassTable();
  i16 result = 0;
  try {
    ReadCompilerConfigOnce();
    if (gCompilerInitState == kInitConfigRead) {
      if (gModuleMaster == nullptr) CreateLibraryMasters();
      if (ReadLibraryDirectory(LibHost().ProgramDir()) == 0) {
        gCompilerInitState = kInitReady;
      } else {
        // The state stays at kInitConfigRead, so the next call tries the directory again without
        // reading the parameter file twice.
        result = 1;
      }
    }
  } catch (...) {
    // The tables are set up on every path; the exception keeps its class.
    try {
      // A second exception from the table set-up is swallowed so that the rethrow below passes on
      // the first one, which names the real cause.
      InitCompilerTables();
    } catch (...) {
    }
    throw;
  }
  InitCompilerTables();
  return result;
}

// Sets up the tables alone and leaves gCompilerInitState untouched, so a later InitCompiler still
// reads the parameter file and library directory. Its 1 does not mean failure as InitCompiler's
// does.
i16 InitCompilerOnce() {
  BuildCharClassTable();
  InitCompilerTables();
  return 1;
}

void WriteCompilerConfigFile() {
  // The path is empty until ReadCompilerConfigOnce has chosen one; until then nothing is written.
  if (!gCompilerConfigPath.empty()) WriteCompilerConfig(gCompilerConfigPath.c_str());
}

void SetRebuildNeeded(u8 flag) { gRebuildNeeded = flag; }
u8 IsRebuildNeeded() { return gRebuildNeeded; }

// The leading :: reaches the free function; without it the method would call itself without end.
void CompilerEntryHost::SetRebuildNeeded(u8 flag) { ::SetRebuildNeeded(flag); }
void CompilerEntryHost::SetConfiguredRamSegment(u8 segment) { ::SetConfiguredRamSegment(segment); }

CompilerEntryHost& CompilerEntry() {
  static CompilerEntryHost host;
  return host;
}

void InvalidateProgram() {
  SetRebuildNeeded(1);
  // Both BIOS flags are dropped, so the next request compiles the program alone unless a BIOS run
  // is asked for again.
  gCompilingBios = 0;
  gCompileBiosFirst = 0;
  if (Ui().ProgressBoxShown()) Ui().CloseProgressBox();
}

// Returns 1 when a library the program used has changed, or when the directory file cannot be
// opened. A changed directory file is read again first, so the loop below sees the new list; that
// change alone does not yield 1.
u8 CheckLibrariesChanged() {
  std::string found;
  std::FILE* file = OpenLibraryDirectoryFile(&found);
  if (file == nullptr) return 1;
  std::fclose(file);
  if (HasFileChanged(found, &gLibDirTime)) {
    gLibDirTime = 0;
    ReadLibraryDirectory(LibHost().ProgramDir());
  }
  if (gModuleMaster == nullptr) return 0;
  for (Ta1WayNode<KLibEntry>* node = gModuleMaster->libraries.First(); node != nullptr; node = node->next) {
    KLibEntry* library = node->element;
    const std::string& path = library->filePath;
    // Paths may use either slash, and only the last part is compared, ignoring case:
    // "lib\Math.lib" gives "Math.lib" and matches a used "math.lib". HasChanged is asked only of
    // libraries whose name matches.
    std::size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    for (const std::string& used : gUsedLibraryNames) {
      if (strcasecmp(used.c_str(), name.c_str()) == 0 && library->HasChanged()) return 1;
    }
  }
  return 0;
}

// The returned pointer belongs to gBiosSignature.biosFile and holds only until that string is next
// assigned, as CheckBiosSignature does on a difference.
const char* StoreBiosSignature() {
  gBiosSignature.optionBits = OptionBits();
  gBiosSignature.inRam = gInRam;
  gBiosSignature.useBiosFile = gUseBiosFile;
  gBiosSignature.biosFile = gBiosFilePath;
  return gBiosSignature.biosFile.c_str();
}

u8 CheckBiosSignature() {
  // A negative gInRam counts as different even if the stored value is equal. The BIOS paths matter
  // only while the own BIOS file is switched on, and SameFile decides whether they match.
  bool same = OptionBits() == gBiosSignature.optionBits && gInRam >= 0 && gInRam == gBiosSignature.inRam &&
              gUseBiosFile == gBiosSignature.useBiosFile &&
              (gUseBiosFile == 0 || SameFile(gBiosFilePath, gBiosSignature.biosFile));
  if (same) return 0;
  gBiosSignature.inRam = gInRam;
  gBiosSignature.useBiosFile = gUseBiosFile;
  gBiosSignature.biosFile = gBiosFilePath;
  return 1;
}

void GetCompilerOptions(i16* warn, i16* index, i16* ptr, i16* stack, i16* size, i16* lit, i16* mac, i16* sym,
                        i16* cchexf, TypeCheckOptions* typeChecks, i16* romc) {
  ReadCompilerConfigOnce();
  *warn = gCfgWarn;
  *index = gCfgIndex;
  *ptr = gCfgPtr;
  *stack = gCfgStack;
  *size = gCfgSize;
  *lit = gCfgLit;
  *mac = gCfgMac;
  *sym = gCfgSym;
  *cchexf = gCfgCchexf;
  *typeChecks = {gCfgTcprot, gCfgTcptr, gCfgTcdmtn};
  *romc = gCfgRomc;
}

void SetCompilerOptions(i16 warn, i16 index, i16 ptr, i16 stack, i16 size, i16 lit, i16 mac, i16 sym,
                        const i16* cchexf, const TypeCheckOptions* typeChecks) {
  ReadCompilerConfigOnce();
  gCfgWarn = warn;
  gCfgIndex = index;
  gCfgPtr = ptr;
  gCfgStack = stack;
  gCfgSize = size;
  gCfgLit = lit;
  gCfgMac = mac;
  gCfgSym = sym;
  gCfgCchexf = *cchexf;
  gCfgTcprot = typeChecks->tcprot;
  gCfgTcptr = typeChecks->tcptr;
  gCfgTcdmtn = typeChecks->tcdmtn;
  // romc has no parameter here and goes to 0, so a value read from the parameter file does not
  // survive this call.
  gCfgRomc = 0;
}

void GetRootMapOptions(u16* ustk, u16* astk, u16* heap, u16* free) {
  ReadCompilerConfigOnce();
  *ustk = static_cast<u16>(gCfgUstk);
  *astk = static_cast<u16>(gCfgAstk);
  *heap = static_cast<u16>(gCfgHeap);
  *free = static_cast<u16>(gCfgFree);
}

void SetRootMapOptions(u16 ustk, u16 astk, u16 heap, u16 free) {
  ReadCompilerConfigOnce();
  // The cast keeps the bit pattern: 40000 is held as -25536 and GetRootMapOptions turns it back
  // into 40000.
  gCfgUstk = static_cast<i16>(ustk);
  gCfgAstk = static_cast<i16>(astk);
  gCfgHeap = static_cast<i16>(heap);
  gCfgFree = static_cast<i16>(free);
}

void GetReserveOptions(u16* logrs, u16* logxs) {
  ReadCompilerConfigOnce();
  *logrs = static_cast<u16>(gCfgLogrs);
  *logxs = static_cast<u16>(gCfgLogxs);
}

void SetReserveOptions(u16 logrs, u16 logxs) {
  ReadCompilerConfigOnce();
  gCfgLogrs = static_cast<i16>(logrs);
  gCfgLogxs = static_cast<i16>(logxs);
}

void ResetCompileEntry() {
  gRebuildNeeded = 0;
  gCompileBiosFirst = 0;
  gCompileMemoryKind = 0;
  gCompilerInitState = kInitNothing;
  gCompilerConfigPath.clear();
  gBiosSourcePath.clear();
  gBiosSignature = BiosSignature{};
  // The driver is only forgotten, not deleted, so it has to be installed again before the next
  // compile.
  gBuildDriver = nullptr;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/compile_entry",
                                            ResetCompileEntry);
}

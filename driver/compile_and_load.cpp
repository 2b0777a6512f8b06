#include "driver/compile_and_load.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "codegen/code_cache_select.h"
#include "codegen/compile_modes.h"
#include "codegen/startup_code.h"
#include "codegen/target_cpu.h"
#include "driver/build_hooks.h"
#include "driver/build_options.h"
#include "driver/compile_summary.h"
#include "driver/compiler_hosts.h"
#include "driver/compiler_config.h"
#include "driver/program_download.h"
#include "driver/run_compile.h"
#include "driver/source_ready.h"
#include "driver/startup_of_build.h"
#include "compcore/input/diagnostics.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/project/project.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/report_counts.h"
#include "image/build_flags.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/status_line.h"
#include "compcore/symbols/function_records.h"
#include "image/compile_outputs.h"
#include "image/debug_points.h"
#include "image/dlp_file.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/image_files.h"
#include "image/map_file.h"
#include "image/output_folder.h"
#include "image/memory_map.h"
#include "image/origins.h"
#include "image/rom_split.h"
#include "isa/cpu_kind.h"
#include "platform/file_open_anew.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/error_box.h"
#include "support/kx_string.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"

namespace {

// The parameter file values a build to the board may change and puts back.
struct SavedRamValues {
  i16 rams = gCfgRams, rame = gCfgRame, ramg = gCfgRamg, rome = gCfgRome;
  void Restore() const {
    gCfgRams = rams;
    gCfgRame = rame;
    gCfgRamg = ramg;
    gCfgRome = rome;
  }
};

// The debug-point dump, open for the compile.
class BrkFile {
 public:
  explicit BrkFile(const std::string& source) : path_(PathFor(source)) {}
  static std::string PathFor(const std::string& source) {
    return WithFileExtension(NotesPathFor(source, gCompilingBios != 0), "brk");
  }
  ~BrkFile() { Close(); }
  void Open() {
    // Never anything but a regular file: a FIFO would block the open.
    file_ = OutputMayBeWritten(path_) ? OpenFileAnew(path_, "w") : nullptr;
    if (file_ != nullptr) {
      // The dump is handed over whole: one write, without a stream buffer.
      std::setvbuf(file_, nullptr, _IONBF, 0);
      return;
    }
    if (access(path_.c_str(), F_OK) == 0 && access(path_.c_str(), W_OK) != 0)
      VEK_THROW(xFileOpen, kMsgBrkFileReadOnly, path_.c_str());
    std::string folder = std::filesystem::path(path_).parent_path().string();
    VEK_THROW(xFileOpen, kMsgBrkFileNotCreated, folder.empty() ? "." : folder.c_str());
  }
  // False when the dump could not be written whole.
  bool WriteAndClose() {
    if (file_ == nullptr) return true;
    WriteDebugPointDump(file_);
    bool written = std::ferror(file_) == 0;
    return Close() && written;
  }
  const std::string& path() const { return path_; }

 private:
  bool Close() {
    bool closed = file_ == nullptr || std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }
  std::string path_;
  std::FILE* file_ = nullptr;
};

// What the compile reads, which none of its outputs may replace: the file
// compiled, the program (a BIOS compiled first for it included), the BIOS,
// the project, the library directory and every library it lists.
std::vector<std::string> CompileInputsOf(const std::string& file) {
  std::vector<std::string> inputs{file, gMainFileName, gBiosSourcePath, LibraryDirectoryPath()};
  if (gProject != nullptr) inputs.push_back(gProject->path());
  if (gModuleMaster != nullptr)
    for (Ta1WayNode<KLibEntry>* node = gModuleMaster->libraries.First(); node != nullptr; node = node->next)
      inputs.push_back(node->element->filePath);
  return inputs;
}

// Watch code start and end: one below the origin's extreme byte.
void FillWatchSummary() {
  const EmitCache* watch = gWatchCodeCache;
  if (watch->origin == nullptr || watch->origin == &gNullOrigin) return;
  const OriginDirective& o = *watch->origin;
  gCompileInfo.watchCodeStart = Addr24Logical(o.start);
  u32 size = o.size;
  gCompileInfo.watchCodeEnd =
      static_cast<u16>(o.FillsUpward() ? Addr24Logical(o.start) + size - 2 : Addr24Logical(o.start) - size);
}

// The map's segment lines: what the compile summary holds.
MapSegments MapSegmentsFromSummary() {
  const CompileInfo& info = gCompileInfo;
  MapSegments s;
  s.rootCodeStart = info.rootCodeStart;
  s.rootCodeEnd = info.rootCodeEnd;
  s.rootDataTop = info.rootDataTop;
  s.rootDataBottom = info.rootDataBottom;
  s.xmemCodeStart = info.xmemCodeStart;
  s.xmemCodeEnd = info.xmemCodeEnd;
  return s;
}

// An output file of the build that could not be written: the build fails.
i16 CannotWrite(const std::string& file) {
  ShowOutputNotWritten(file, kMsgOutputFileNotWritten);
  return kBuildFailed;
}

// What follows the compile on every way out: the input ended, the map file
// written, root code current, the end of root code's page noted. Returns
// kBuildFailed when the map could not be written.
i16 AfterCompile() {
  EndProgramInput();
  std::string failed;
  bool mapWritten = writeMapFile(MapSegmentsFromSummary(), &failed);
  SelectCodeCache(gRootCodeCache->current);
  FillWatchSummary();
  return mapWritten ? 0 : CannotWrite(failed);
}

ImageOptions ImageOptionsForBuild() {
  ImageOptions options;
  options.includeBios = gIncludeBiosFlag;
  options.biosCodeMode = gBiosCodeMode != 0;
  options.zeroPad = gBuildOptions.zeroPadBinFile;
  options.includeTimeStamp = gBuildOptions.includeTimeStamp;
  options.flashEraseNeeded = gFlashEraseNeeded;
  // The start-up code's CRC word and time stamp (root addresses: physical).
  options.skipWordOffset = gImageSkipWordOffset;
  options.skipLongOffset = gImageSkipLongOffset;
  options.tcpLink = gTargetlessCompile == 0 && GetDownloadHost() != nullptr && GetDownloadHost()->UsesTcp();
  return options;
}

// Where the Z180's start-up code goes: after a 256-byte interrupt vector
// table on the first page boundary after the BIOS's code (the I register takes
// the page); its root data comes down from where the BIOS left the variables.
void PlaceZ180VectorsAndData() {
  MemoryMap& m = gMemoryMap;
  m.codeStart = static_cast<u16>((m.codeStart + 0xFF) & 0xFF00);
  m.vectorBase = MakeAddr24(0, static_cast<u16>(m.codeStart + 0xFF));
  if (gVariableCachePtr != nullptr && gVariableCachePtr->current != gNoAddress)
    m.dataTop = Addr24Logical(gVariableCachePtr->current);
}

DlpLayout DlpLayoutFromSummary() {
  DlpLayout layout;
  layout.rootCodeStart = Addr24ToPhysical(gCompileInfo.rootCodeStart);
  layout.rootCodeEnd = Addr24ToPhysical(gCompileInfo.rootCodeEnd);
  layout.xmemCodeStart = Addr24ToPhysical(gCompileInfo.xmemCodeStart);
  layout.xmemCodeEnd = Addr24ToPhysical(gCompileInfo.xmemCodeEnd);
  layout.stackStart = gCompileInfo.stackStart;
  layout.rootRamTop = Addr24ToPhysical(gCompileInfo.rootDataTop);
  layout.xdataStart = Addr24ToPhysical(gCompileInfo.xdataStart);
  layout.xdataEnd = Addr24ToPhysical(gCompileInfo.xdataEnd);
  return layout;
}

// Steps after a compile that produced a listing: the image files, then the
// DLP file, the download or the announcement, then the per-ROM images.
i16 WriteOutputs(const std::string& file, i16 mode) {
  DLSegList segments;
  BinaryImage image;
  u16 baseKB = 0;
  bool dlp = (gLoadFlags & kLoadDlp) != 0;
  std::string failed;
  u16 imageResult = ListingToImages(file, gCfgCcsvrm != 0, kListingExtension, (gLoadFlags & kLoadBoard) ? "HDL" : "HEX",
                                    BinaryExtension(gLoadFlags), ImageOptionsForBuild(), dlp ? &segments : nullptr,
                                    &baseKB, &image, &failed);
  if (!failed.empty()) return CannotWrite(failed);
  if (imageResult != 0) {
    ShowNumberedErrorBox(kMsgListingNotCreated, MakeImageFileName(file, kListingExtension));
    return kBuildFailed;
  }
  i16 result = 0;
  if (dlp) {
    if (!WriteDlpFile(file, image, segments, DlpLayoutFromSummary(), gCompilingBios != 0)) result |= kBuildFailed;
  } else if (gLoadFlags & kLoadBoard) {
    if (!DownloadProgram(file, baseKB)) result |= kBuildFailed;
  } else if (!gCompilingBios) {
    ShowNumberedInfoBox(kMsgImageFilesWritten);
  }
  bool splitWanted = mode == kBuildToFiles || (gLoadFlags & kLoadListing) || gTargetlessCompile;
  if (!gFlashEraseNeeded && splitWanted && !SplitImagesByRom(file, image, &failed)) result |= CannotWrite(failed);
  return result;
}

}  // namespace

const char* BinaryExtension(u8 loadFlags) {
  if (loadFlags & kLoadBoard) return "BDL";
  return gCfgRomc == 1 ? "BPF" : "BIN";
}

u8 LoadFlagsFor(i16 mode, i16 romc, bool layoutChoice, bool biosFirst) {
  u8 flags = 0;
  if (mode == kBuildToBoard) {
    flags = 0x31;
  } else {
    switch (romc) {
      case 0: flags = 0x11; break;
      case 1: flags = 0x10; break;
      case 3: flags = layoutChoice ? 0x13 : 0x12; break;
      default: flags = 0x01; break;
    }
  }
  if (biosFirst) flags &= static_cast<u8>(~(kLoadListing | kLoadBoard));
  return flags;
}

i16 CompileAndLoad(const std::string& file, i16 mode) {
  KxStringPurge();
  SetTargetCpu(gTargetCpuKind);
  ResetDiagnostics();
  if (PrepareCompiler() != 0) return static_cast<i16>(GetDiagnosticSummary() | kBuildFailed);
  if (!SourceReadyToRead(file)) return static_cast<i16>(GetDiagnosticSummary() | kBuildFailed);
  const CompileInputScope inputs(CompileInputsOf(file));
  // The dump is opened before the program is read: one that would replace an
  // input stops the build before anything is compiled.
  if (const std::string brk = BrkFile::PathFor(file); CompileInputAt(brk))
    return static_cast<i16>(GetDiagnosticSummary() | CannotWrite(brk));
  // Taken once the parameter file is read: the first build reads it.
  SavedRamValues saved;

  SetMemoryLayoutDefaults(static_cast<u16>(gBuildOptions.rootCodeTop));
  if (gTargetCpuKind != CpuKind::Quendle && !gCompilingBios) PlaceZ180VectorsAndData();
  ComputeMemoryMap(static_cast<u16>(gBuildOptions.rootDataBottom));

  gLoadFlags = LoadFlagsFor(mode, gCfgRomc, gBuildOptions.layoutChoice, false);
  // The listing's trailer names romc; a watch's code below rome's page goes
  // into the board in one write.
  gListingTrailer.romc = static_cast<u16>(gCfgRomc);
  gListingTrailer.rome = static_cast<u16>(gCfgRome);
  StatusLine(0, "%s", LoadResString(mode == kBuildToBoard ? kMsgCompilingToTarget : kMsgCompilingToFiles));

  gWatchCompileActive = 0;
  BeginProgramInput(1, 1);
  ResetDebugPoints();
  FreeFunctionRecords();
  if (gCompilingBios) ClearOrigins();

  u8 compileFlags = CompileFlagsFromConfig();
  gCompileInfo.startTime = gCompileInfo.endTime = SummaryTime(gBuildOptions.includeTimeStamp);

  ADDR24 rootStart = 0;
  ADDR24 dataStart = 0;
  if (!gCompilingBios) {
    // The Z180 declares no origins: its root addresses are plain.
    bool quendle = gTargetCpuKind == CpuKind::Quendle;
    rootStart = quendle ? Addr24InCurrentOrigin(gMemoryMap.codeAfterStartup) : MakeAddr24(0, gMemoryMap.codeAfterStartup);
    dataStart = quendle ? Addr24InCurrentOrigin(gMemoryMap.dataTop) : MakeAddr24(0, gMemoryMap.dataTop);
  }
  gCompileKind = CompileKind::kFullBuild;
  gBiosCodeMode = 0;
  gProgramCodeMode = 0;
  if (gCompileBiosFirst) gLoadFlags = LoadFlagsFor(mode, gCfgRomc, gBuildOptions.layoutChoice, true);

  BrkFile brk(file);
  AsmReportsToDiagnostics asmReports;
  i16 compiled = 0;
  i16 outputFailed = 0;
  try {
    brk.Open();
    compiled = RunCompile(rootStart, dataStart, 0, 0, compileFlags);
    ResumeStatusLines();
    if (!brk.WriteAndClose()) outputFailed |= CannotWrite(brk.path());
  } catch (...) {
    brk.WriteAndClose();
    AfterCompile();
    gCompileInfo.stackStart = 0xD000;
    gCompileInfo.stackEnd = 0xDFFF;
    gMemoryMap.stackEnd = 0xDFFF;
    if (mode == kBuildToBoard) saved.Restore();
    throw;
  }
  outputFailed |= AfterCompile();

  i16 result = static_cast<i16>(GetDiagnosticSummary() | outputFailed);
  bool failed = compiled == 0 || gErrorCount > 0;
  if (!failed && !gCompilingBios && BuildStartupCodeOfBuild(mode) == 0) failed = true;
  if (failed) {
    if (mode == kBuildToBoard) saved.Restore();
    return static_cast<i16>(result | kBuildFailed);
  }

  // Code ends before its next free byte; data starts at its lowest byte.
  u16 rootCodeEnd = Addr24Logical(gCompileInfo.rootCodeEnd);
  u16 rootDataBottom = Addr24Logical(gCompileInfo.rootDataBottom);
  if (rootDataBottom <= rootCodeEnd) {
    ShowErrorBox(FormatString(256, LoadResString(kMsgCodeReachesData), rootCodeEnd - rootDataBottom));
    result |= kBuildFailed;
  }

  bool stopHere = mode == kBuildToBoard && (gLoadFlags & kLoadListing) == 0;
  if (!stopHere) {
    FinishDownloadListing(0);
    if (gLoadFlags & (kLoadListing | kLoadBoard)) result |= WriteOutputs(file, mode);
  }
  if (mode == kBuildToBoard) saved.Restore();
  return result;
}

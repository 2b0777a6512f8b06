#include "driver/compile_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "codegen/target_cpu.h"
#include "driver/build_options.h"
#include "driver/compile_and_load.h"
#include "driver/compile_entry.h"
#include "driver/compiler_hosts.h"
#include "driver/project_build_options.h"
#include "compcore/input/app_paths.h"
#include "compcore/input/compile_job.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "platform/resource_module.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/error_box.h"
#include "support/kx_string.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

std::string CompileEnvironment::LibraryDirectoryFile() { return gBuildOptions.libraryDirectory; }

std::string CompileEnvironment::InstalledBiosSource(const std::string& programDir) {
  return programDir + "bios/" + gBuildOptions.biosName;
}

CompileEnvironment::CompileEnvironment(CpuKind cpu, bool boardBuild, EnvironmentEnd end)
    : programDir_(ProgramDirectory()),
      biosSource_(InstalledBiosSource(programDir_)),
      ui_(std::make_unique<KeepingUi>()),
      host_(std::make_unique<DefaultLibraryHost>()),
      driver_(std::make_unique<ProgramBuildDriver>()),
      end_(end) {
  // The interned strings are the program's when it has started them already.
  if (gKxStringTable == nullptr) {
    KxStringInit();
    ownsStrings_ = true;
  }
  StartLibraryDirectoryReports();
  gDefaultUseFile = gBuildOptions.defaultHeader;
  host_->programDir = programDir_;
  host_->libDirFile = LibraryDirectoryFile();
  host_->compileBiosFirst = true;
  if (boardBuild) {
    // The application's host: the BIOS compile modes follow the build.
    gLibDirFile = LibraryDirectoryFile();
    SetLibraryHost(nullptr);
  } else {
    SetLibraryHost(host_.get());
  }
  InstallCompilerHosts();
  // The library index, as the desktop program makes it at its start.
  if (gModuleMaster == nullptr) CreateLibraryMasters();
  // Boxes are kept: a failed build shows them with its diagnostics. The
  // user's questions are still asked.
  AddStandInUi(ui_.get());
  SetBuildDriver(driver_.get());
  SetTargetCpu(cpu);
}

void CompileEnvironment::SetLibraryDirectoryFile(const std::string& path) {
  // The environment's own host, or the application's in a board build.
  host_->libDirFile = path;
  gLibDirFile = path;
}

CompileEnvironment::~CompileEnvironment() {
  RemoveStandInUi(ui_.get());
  SetBuildDriver(nullptr);
  SetLibraryHost(nullptr);
  ResetCompileSession(end_ == EnvironmentEnd::kResetEverything ? StateLife::kRun : StateLife::kBuild);
  // Kept run state (the library index) still holds the interned strings.
  if (ownsStrings_ && end_ == EnvironmentEnd::kResetEverything) KxStringTerm();
}

bool CompileEnvironment::UseProjectFiles() {
  // The standard file is no stand-in for an own one that is switched on:
  // the box names the empty field.
  if (const char* field = UnnamedProjectFile()) {
    Ui().CloseProgressBox();
    const bool library = std::strcmp(field, "LIB File") == 0;
    ShowNumberedErrorBox(library ? kMsgNoLibraryDirectory : kMsgBiosFileUnreadable,
                         std::string("(none: the project's ") + field + " is empty)");
    return false;
  }
  SetLibraryDirectoryFile(ProjectLibraryDirectoryFile(LibraryDirectoryFile()));
  biosSource_ = ProjectBiosSource(InstalledBiosSource(programDir_), programDir_);
  overlong_.reset();
  if (!CheckLibraryDirectoryFile()) return false;
  if (access(biosSource_.c_str(), R_OK) != 0) {
    ShowNumberedErrorBox(kMsgBiosFileUnreadable, biosSource_);
    return false;
  }
  return WithinBound(FoundLibraryDirectoryFile(), kLibraryDirectoryBound) && WithinBound(biosSource_, kBiosSourceBound);
}

bool CompileEnvironment::WithinBound(const std::string& path, const InputBound& bound) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) <= bound.bytes)
    return true;
  overlong_ = OverlongInput{path, bound};
  const std::string bytes = std::to_string(bound.bytes);
  const std::string format = LoadResString(kMsgInputOverBound);
  ShowErrorBox(FormatString(static_cast<int>(format.size() + path.size() + bytes.size() + std::strlen(bound.what)) + 1,
                            format.c_str(), path.c_str(), bytes.c_str(), bound.what));
  return false;
}

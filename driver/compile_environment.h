// The compiler's environment as the desktop program sets it up at its start:
// the library index, the compiler's hosts, the build driver, a recording UI
// and the processor kind, with the target files installed beside the program.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "compcore/libraries/library_file.h"
#include "isa/cpu_kind.h"

class RecordingUi;

// A file the project names that is longer than the bound of its kind: it is
// not read (a huge one would take the compile minutes).
struct InputBound {
  std::size_t bytes;
  const char* what;  // the kind, named in the report
};
inline constexpr InputBound kLibraryDirectoryBound{std::size_t{1} << 20, "a library directory file"};
inline constexpr InputBound kBiosSourceBound{std::size_t{16} << 20, "a BIOS file"};
struct OverlongInput {
  std::string path;
  InputBound bound;
};

// What the end of an environment resets: every module of the compile session
// (a tool that runs one session), or the compile and build state only, so
// that a program that runs many keeps its options, project and link settings.
enum class EnvironmentEnd { kResetEverything, kKeepRunState };

// boardBuild: the BIOS compile modes follow the build (a compile for a
// board); otherwise the BIOS is compiled first for its symbols only. The
// message boxes in force before come back at the end.
class CompileEnvironment {
 public:
  CompileEnvironment(CpuKind cpu, bool boardBuild, EnvironmentEnd end = EnvironmentEnd::kResetEverything);
  ~CompileEnvironment();
  CompileEnvironment(const CompileEnvironment&) = delete;
  CompileEnvironment& operator=(const CompileEnvironment&) = delete;

  // The library directory file the libraries are found through (a project's).
  void SetLibraryDirectoryFile(const std::string& path);
  // Takes the library directory file and the BIOS source that the project in
  // force names (Use Lib File, Use BIOS File), else the installed ones. False
  // when one of them cannot be read: a box in the environment's UI names it,
  // and nothing is to be built.
  bool UseProjectFiles();
  // After a UseProjectFiles that failed: the file longer than its bound, if
  // one was.
  const std::optional<OverlongInput>& overlongInput() const { return overlong_; }
  // Where the target files are installed (the program's folder).
  const std::string& programDir() const { return programDir_; }
  // The BIOS source the build compiles.
  const std::string& biosSource() const { return biosSource_; }
  // The message boxes shown so far.
  const RecordingUi& ui() const { return *ui_; }

  // The library directory file of the installed target files (as the
  // environment's options name it).
  static std::string LibraryDirectoryFile();
  // The installed BIOS source in the program's folder programDir.
  static std::string InstalledBiosSource(const std::string& programDir);

 private:
  // Library files are looked up once per build.
  LibraryLookupMemo lookupMemo_;
  std::string programDir_;
  std::string biosSource_;
  std::optional<OverlongInput> overlong_;
  // False (the file kept as the overlong input, a box names it) when the
  // regular file at path is longer than the bound.
  bool WithinBound(const std::string& path, const InputBound& bound);
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<class DefaultLibraryHost> host_;
  std::unique_ptr<class ProgramBuildDriver> driver_;
  bool ownsStrings_ = false;
  EnvironmentEnd end_;
};

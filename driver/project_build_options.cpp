/*
 * Chooses a build's library directory file and BIOS source from the applied project options: a
 * name counts only when its switch is on and it is not empty, and otherwise the caller's standard
 * path is returned.
 */
#include "driver/project_build_options.h"

#include <filesystem>

#include "compcore/project/project_live_options.h"

bool ProjectIncludesBios() { return gIncludeBios != 0; }

const char* UnnamedProjectFile() {
  if (gUseLibFile != 0 && gLibFilePath[0] == '\0') return "LIB File";
  if (gUseBiosFile != 0 && gBiosFilePath[0] == '\0') return "BIOS File";
  return nullptr;
}

std::string ProjectLibraryDirectoryFile(const std::string& standard) {
  if (gUseLibFile == 0 || gLibFilePath[0] == '\0') return standard;
  return gLibFilePath;
}

std::string ProjectBiosSource(const std::string& standard, const std::string& programDir) {
  if (gUseBiosFile == 0 || gBiosFilePath[0] == '\0') return standard;
  namespace fs = std::filesystem;
  const fs::path named(gBiosFilePath);
  std::error_code ec;
  if (named.is_absolute()) return named.lexically_normal().string();
  const fs::path here = fs::absolute(named, ec).lexically_normal();
  if (ec || fs::exists(here, ec)) return here.string();
  const fs::path installed = (fs::path(programDir) / named).lexically_normal();
  // When neither place has the file, the current folder's path is returned, so the caller gets a
  // full path to a missing file.
  return fs::exists(installed, ec) ? installed.string() : here.string();
}

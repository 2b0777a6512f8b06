#include "driver/project_build_options.h"

#include "compcore/project/project_live_options.h"

bool ProjectIncludesBios() { return gIncludeBios != 0; }

std::string ProjectLibraryDirectoryFile(const std::string& standard) {
  if (gUseLibFile == 0 || gLibFilePath[0] == '\0') return standard;
  return gLibFilePath;
}

/*
 * Keeps two shell settings in globals and restores their defaults on request.
 */
#include "compcore/app_paths.h"

namespace {
constexpr const char* kDefaultLibDirFile = "lib.dir";
}

std::string gLibDirFile = kDefaultLibDirFile;
u8 gCompileBiosFirst = 0;

void ResetAppPaths() {
  gLibDirFile = kDefaultLibDirFile;
  gCompileBiosFirst = 0;
}

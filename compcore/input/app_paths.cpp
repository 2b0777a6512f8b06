#include "compcore/input/app_paths.h"

namespace {
constexpr const char* kDefaultLibDirFile = "lib.dir";
}

std::string gLibDirFile = kDefaultLibDirFile;

void ResetAppPaths() { gLibDirFile = kDefaultLibDirFile; }
